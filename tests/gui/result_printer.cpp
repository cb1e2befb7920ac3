/*
 * Wraps GoogleTest's default result printer in a listener that passes every event on to it, except
 * assertion results, which the wrapper prints to standard output itself.
 * PrintResultsWithoutDebugOutput takes the default printer out of the listener list, gives the
 * wrapper ownership of it, and appends the wrapper in its place. Only one printer is left, and it
 * no longer reports results through the default printer's own path.
 */
#include "result_printer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace gui {

namespace {

// Passes every event to GoogleTest's own printer, except the results of
// assertions, which it prints as that printer does ("file:line: Failure").
class PrinterWithoutDebugOutput : public testing::TestEventListener {
 public:
  // Takes ownership of the released default printer, which is deleted together with the wrapper.
  explicit PrinterWithoutDebugOutput(testing::TestEventListener* printer) : printer_(printer) {}

  // Successes print nothing. Skips and failures print "file:line: Skipped" or "file:line:
  // Failure", then the message. A negative line number means no line is known, so it is left out,
  // as in "unknown file: Failure".
  void OnTestPartResult(const testing::TestPartResult& result) override {
    if (result.type() == testing::TestPartResult::kSuccess) return;
    const char* kind = result.type() == testing::TestPartResult::kSkip ? "Skipped" : "Failure";
    const char* file = result.file_name() ? result.file_name() : "unknown file";
    if (result.line_number() >= 0)
      std::printf("%s:%d: %s\n%s\n", file, result.line_number(), kind, result.message());
    else
      std::printf("%s: %s\n%s\n", file, kind, result.message());
    // Flushed at once, so the line is already out even if the process then ends without unwinding.
    std::fflush(stdout);
  }

  void OnTestProgramStart(const testing::UnitTest& test) override { printer_->OnTestProgramStart(test); }
  void OnTestIterationStart(const testing::UnitTest& test, int i) override { printer_->OnTestIterationStart(test, i); }
  void OnEnvironmentsSetUpStart(const testing::UnitTest& test) override { printer_->OnEnvironmentsSetUpStart(test); }
  void OnEnvironmentsSetUpEnd(const testing::UnitTest& test) override { printer_->OnEnvironmentsSetUpEnd(test); }
  void OnTestSuiteStart(const testing::TestSuite& suite) override { printer_->OnTestSuiteStart(suite); }
  void OnTestStart(const testing::TestInfo& info) override { printer_->OnTestStart(info); }
  void OnTestDisabled(const testing::TestInfo& info) override { printer_->OnTestDisabled(info); }
  void OnTestEnd(const testing::TestInfo& info) override { printer_->OnTestEnd(info); }
  void OnTestSuiteEnd(const testing::TestSuite& suite) override { printer_->OnTestSuiteEnd(suite); }
#ifndef GTEST_REMOVE_LEGACY_TEST_CASEAPI_
  // GoogleTest's printer still prints a suite's lines from these.
  void OnTestCaseStart(const testing::TestCase& suite) override { printer_->OnTestCaseStart(suite); }
  void OnTestCaseEnd(const testing::TestCase& suite) override { printer_->OnTestCaseEnd(suite); }
#endif
  void OnEnvironmentsTearDownStart(const testing::UnitTest& test) override {
    printer_->OnEnvironmentsTearDownStart(test);
  }
  void OnEnvironmentsTearDownEnd(const testing::UnitTest& test) override { printer_->OnEnvironmentsTearDownEnd(test); }
  void OnTestIterationEnd(const testing::UnitTest& test, int i) override { printer_->OnTestIterationEnd(test, i); }
  void OnTestProgramEnd(const testing::UnitTest& test) override { printer_->OnTestProgramEnd(test); }

 private:
  // The only reference to the default printer once it is released, and every forwarded event goes
  // through it.
  std::unique_ptr<testing::TestEventListener> printer_;
};

}  // namespace

void PrintResultsWithoutDebugOutput() {
  testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
  // When there is no default printer, for example because it was already released by an earlier
  // call, Release yields null. Nothing is appended then, so a second call adds no second printer.
  testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
  // The listener list takes ownership of the wrapper.
  if (printer) listeners.Append(new PrinterWithoutDebugOutput(printer));
}

}  // namespace gui
