// A tiny HTTP server on 127.0.0.1, started by a download test itself: one
// connection at a time, each answered the way the test asks for.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace gui {

enum class Answer {
  Whole,     // 200 with the whole body
  NotFound,  // 404 with an error page
  CutShort,  // 200 declaring the whole body, then half of it and a close
  Held,      // 200, half the body, then the rest once Release() is called
};

class LoopbackServer {
 public:
  explicit LoopbackServer(std::string body);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool ok() const { return listener_ != ~static_cast<uintptr_t>(0); }
  std::string Url() const;
  void SetAnswer(Answer answer) { answer_ = answer; }
  // Lets a held answer send the rest of its body.
  void Release() { released_ = true; }
  int Requests() const { return requests_; }

 private:
  void Serve();
  void Respond(uintptr_t client);

  std::string body_;
  uintptr_t listener_;
  int port_ = 0;
  std::atomic<gui::Answer> answer_{gui::Answer::Whole};
  std::atomic<bool> released_{false};
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

// A loopback port on which nothing listens: connecting is refused.
int RefusedPort();

}  // namespace gui
