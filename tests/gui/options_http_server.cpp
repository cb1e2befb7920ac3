#include <winsock2.h>

#include "options_http_server.h"

#include <windows.h>

#include <chrono>

namespace gui {

namespace {

// The test program does not link the sockets library; its few functions are
// looked up once instead.
struct Sockets {
  // Each pointer takes the exact type of the library function it holds, so calls through it are
  // checked against that function's signature.
  decltype(&::WSAStartup) startup = nullptr;
  decltype(&::socket) open = nullptr;
  decltype(&::bind) bind = nullptr;
  decltype(&::listen) listen = nullptr;
  decltype(&::getsockname) name = nullptr;
  decltype(&::select) select = nullptr;
  decltype(&::accept) accept = nullptr;
  decltype(&::recv) recv = nullptr;
  decltype(&::send) send = nullptr;
  decltype(&::shutdown) shutdown = nullptr;
  decltype(&::closesocket) close = nullptr;
  bool ok = false;
};

template <typename Fn>
void Look(HMODULE module, const char* name, Fn& fn) {
  // The cast goes through void* because a FARPROC does not convert straight to another function
  // pointer type.
  fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const Sockets& Net() {
  // A function-local static is built once, even with several threads calling, so the lookup and
  // WSAStartup happen a single time per process.
  static const Sockets sockets = [] {
    Sockets s;
    HMODULE ws = LoadLibraryA("ws2_32.dll");
    if (!ws) return s;
    Look(ws, "WSAStartup", s.startup);
    Look(ws, "socket", s.open);
    Look(ws, "bind", s.bind);
    Look(ws, "listen", s.listen);
    Look(ws, "getsockname", s.name);
    Look(ws, "select", s.select);
    Look(ws, "accept", s.accept);
    Look(ws, "recv", s.recv);
    Look(ws, "send", s.send);
    Look(ws, "shutdown", s.shutdown);
    Look(ws, "closesocket", s.close);
    WSADATA data;
    // The && chain stops at the first missing function, so WSAStartup is only called once every
    // pointer was found; ok stays false on any failure.
    s.ok = s.startup && s.open && s.bind && s.listen && s.name && s.select && s.accept && s.recv && s.send &&
           s.shutdown && s.close && s.startup(MAKEWORD(2, 2), &data) == 0;
    return s;
  }();
  return sockets;
}

// Swaps the two bytes of a network-order port, as ntohs would: a port stored as 0x5000 reads as
// 80.
int HostOrder(u_short port) { return ((port & 0xFF) << 8) | ((port >> 8) & 0xFF); }

// A socket listening on an ephemeral loopback port; its port in `port`.
SOCKET ListenOnLoopback(int& port) {
  const Sockets& net = Net();
  if (!net.ok) return INVALID_SOCKET;
  SOCKET s = net.open(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return s;
  sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = 0x0100007F;  // 127.0.0.1 in network order
  at.sin_port = 0;
  int size = sizeof at;
  // Port 0 asks the system for a free port; getsockname then reports which one was given.
  if (net.bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || net.listen(s, 4) != 0 ||
      net.name(s, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
    net.close(s);
    return INVALID_SOCKET;
  }
  port = HostOrder(at.sin_port);
  return s;
}

bool Readable(SOCKET s, int timeoutMs) {
  fd_set set;
  set.fd_count = 1;
  set.fd_array[0] = s;
  // The timeout is split into seconds and microseconds: 2500 ms becomes 2 s and 500000 µs.
  timeval wait = {timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  return Net().select(0, &set, nullptr, nullptr, &wait) > 0;
}

bool SendAll(SOCKET s, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const int n = Net().send(s, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
    // send may take only part of the buffer, so the loop resumes after what went out; an error or
    // zero ends it as a failure.
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

std::string Head(const char* status, size_t length) {
  return std::string("HTTP/1.1 ") + status + "\r\nContent-Type: application/zip\r\nContent-Length: " +
         std::to_string(length) + "\r\nConnection: close\r\n\r\n";
}

}  // namespace

LoopbackServer::LoopbackServer(std::string body) : body_(std::move(body)) {
  listener_ = ListenOnLoopback(port_);
  // The thread starts only after listener_ and port_ are set, and not at all when listening
  // failed, so Serve never polls an invalid socket.
  if (ok()) thread_ = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer() {
  stop_ = true;
  // Raising released_ too lets a held answer finish, or the join below could wait forever.
  released_ = true;
  if (thread_.joinable()) thread_.join();
  if (ok()) Net().close(listener_);
}

std::string LoopbackServer::Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/UserDB.zip"; }

void LoopbackServer::Serve() {
  while (!stop_) {
    // Polling with a 50 ms limit instead of a blocking accept lets the loop notice stop_ soon
    // after it is raised.
    if (!Readable(listener_, 50)) continue;
    SOCKET client = Net().accept(listener_, nullptr, nullptr);
    if (client == INVALID_SOCKET) continue;
    Respond(client);
    Net().shutdown(client, SD_BOTH);
    Net().close(client);
  }
}

void LoopbackServer::Respond(uintptr_t client) {
  // The request ends at its first empty line.
  std::string request;
  char buffer[1024];
  // A client that sends nothing for 5 seconds still gets an answer to whatever arrived; a client
  // that closes before the blank line gets none and is not counted.
  while (request.find("\r\n\r\n") == std::string::npos && Readable(client, 5000)) {
    const int n = Net().recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    request.append(buffer, static_cast<size_t>(n));
  }
  ++requests_;
  // For a 4000-byte body this is 2000, the count the tests wait for on the status label before
  // releasing or closing.
  const size_t half = body_.size() / 2;
  switch (answer_.load()) {
    case gui::Answer::Whole:
      SendAll(client, Head("200 OK", body_.size()) + body_);
      break;
    case gui::Answer::NotFound: {
      const std::string page = "<html><body>404 Not Found</body></html>";
      SendAll(client, Head("404 Not Found", page.size()) + page);
      break;
    }
    case gui::Answer::CutShort:
      // The header promises the whole body but only half follows; Serve then closes the
      // connection, so the client sees a short body.
      SendAll(client, Head("200 OK", body_.size()) + body_.substr(0, half));
      break;
    case gui::Answer::Held:
      SendAll(client, Head("200 OK", body_.size()) + body_.substr(0, half));
      while (!released_) {
        // A client that hangs up makes its socket readable with nothing to read.
        if (Readable(client, 20) && Net().recv(client, buffer, sizeof buffer, 0) <= 0) return;
      }
      SendAll(client, body_.substr(half));
      break;
  }
}

int RefusedPort() {
  int port = 0;
  SOCKET s = ListenOnLoopback(port);
  if (s != INVALID_SOCKET) Net().close(s);
  return port;
}

}  // namespace gui
