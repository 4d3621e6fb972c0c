// The console-command component and its pipe reader. The reader thread only
// reads the pipe and queues events; the component's thread delivers them, so
// that the events, IsOnExecution and ExitCode all live in one thread. The
// queue is bounded: a reader far ahead of the deliveries waits, as the child
// then does on its full pipe, until the owner delivers or stops it.
#include "results/dos_command.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <utility>

#include "platform/pipe_process.h"
#include "platform/system.h"

namespace {

// The pipe's buffer and the reader's read size.
constexpr std::size_t kPipeBufferSize = 256;
// Queued events beyond which the reader waits for the owner.
constexpr std::size_t kQueueLimit = 4096;

int nice_of(TDosCommandPriorityType priority) {
  switch (priority) {
    case dcpRealTime:
      return -20;
    case dcpHigh:
      return -10;
    case dcpIdle:
      return 19;
    case dcpNormal:
      break;
  }
  return 0;
}

}  // namespace

// ---- TPipeReader ----------------------------------------------------------

TPipeReader::TPipeReader(platform::PipeProcess* process, TDosCommand* owner)
    : process_(process), owner_(owner) {}

TPipeReader::~TPipeReader() {
  if (thread_.joinable()) thread_.join();
}

void TPipeReader::Start() { thread_ = std::thread([this] { Execute(); }); }

void TPipeReader::Execute() {
  line_.clear();
  char buf[kPipeBufferSize];
  bool output_closed = false;  // every writer has closed the pipe
  bool ended = false;
  while (!owner_->StopRequested()) {
    // Wait for output, the child's end or a stop, 1 ms per pass.
    for (;;) {
      bool ready = false;
      if (!output_closed) {
        int r = process_->wait_readable(1);
        if (r != 0) {
          // Readable with nothing to read means the pipe's far end is closed.
          if (r > 0 && process_->available() > 0)
            ready = true;
          else
            output_closed = true;
        }
      } else {
        platform::sleep_ms(1);
      }
      ended = process_->poll_ended() == 1;
      if (ready || ended || owner_->StopRequested()) break;
    }
    // Read what is there. After a stop, only the bytes that were in the pipe
    // when it was seen, so that a writer outside the killed group cannot keep
    // the reader going.
    long budget = -1;
    while (!output_closed && !owner_->Abandoned()) {
      if (budget < 0 && owner_->StopRequested()) budget = std::max(process_->available(), 0L);
      long avail = process_->available();
      if (avail <= 0) break;
      long want = std::min(avail, static_cast<long>(sizeof buf));
      if (budget >= 0) want = std::min(want, budget);
      if (want == 0) break;
      long n = process_->read(buf, static_cast<std::size_t>(want));
      if (n <= 0) {
        output_closed = true;
        break;
      }
      if (budget >= 0) budget -= n;
      Report(buf, static_cast<std::size_t>(n));
    }
    if (ended) break;
  }
  std::deque<TDosCommand::PendingEvent> tail;
  if (!line_.empty()) tail.push_back({TDosCommand::PendingEvent::kLine, '\0', std::move(line_)});
  line_.clear();
  tail.push_back({TDosCommand::PendingEvent::kEnd, '\0', {}});
  owner_->Synchronize(tail);
}

void TPipeReader::Report(const char* bytes, std::size_t count) {
  std::deque<TDosCommand::PendingEvent> events;
  for (std::size_t i = 0; i < count; ++i) {
    char c = bytes[i];
    last_char_ = c;
    events.push_back({TDosCommand::PendingEvent::kChar, c, {}});
    if (c != '\n') {
      line_ += c;
      continue;
    }
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    events.push_back({TDosCommand::PendingEvent::kLine, '\0', std::move(line_)});
    line_.clear();
  }
  owner_->Synchronize(events);
}

// ---- TDosCommand ----------------------------------------------------------

TDosCommand::TDosCommand() = default;

TDosCommand::~TDosCommand() {
  Terminate();
  RequestStop(true);
  reader_.reset();
  {
    std::lock_guard<std::mutex> lock(queue_mu_);
    queue_.clear();
  }
  process_.reset();
}

bool TDosCommand::Execute(const char* command_line, const char* current_folder) {
  if (on_execution_) return false;
  auto process = std::make_unique<platform::PipeProcess>();
  if (process->start(command_line, current_folder, nice_of(priority_), disp_mode_, kPipeBufferSize) != 0)
    return false;
  {
    std::lock_guard<std::mutex> lock(queue_mu_);
    queue_.clear();
    stop_ = false;
    abandon_ = false;
  }
  auto reader = std::make_unique<TPipeReader>(process.get(), this);
  try {
    reader->Start();
  } catch (const std::system_error&) {
    process->terminate(0);
    return false;
  }
  process_ = std::move(process);
  reader_ = std::move(reader);
  on_execution_ = true;
  return true;
}

void TDosCommand::WaitForTermination() {
  // reader_ is gone once the end is being delivered, so a call from inside
  // OnTerminate returns too.
  while (on_execution_ && reader_) CheckSynchronize(10);
}

void TDosCommand::Terminate() {
  if (process_) process_->terminate(0);
  if (reader_) RequestStop(false);
}

bool TDosCommand::CheckSynchronize(int timeout_ms) {
  std::size_t count;
  {
    std::unique_lock<std::mutex> lock(queue_mu_);
    if (queue_.empty() && timeout_ms > 0)
      queued_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return !queue_.empty(); });
    count = queue_.size();
  }
  // Events are taken one at a time, so that a handler that delivers events
  // itself (through WaitForTermination) keeps them in order; those queued
  // after this call began wait for the next one.
  std::size_t delivered = 0;
  while (delivered < count) {
    PendingEvent event;
    {
      std::lock_guard<std::mutex> lock(queue_mu_);
      if (queue_.empty()) break;
      event = std::move(queue_.front());
      queue_.pop_front();
    }
    room_.notify_all();
    ++delivered;
    Deliver(event);
  }
  return delivered > 0;
}

void TDosCommand::Deliver(PendingEvent& event) {
  switch (event.kind) {
    case PendingEvent::kChar:
      if (OnOutputChar) OnOutputChar(this, event.c);
      break;
    case PendingEvent::kLine:
      if (OnOutputLine) OnOutputLine(this, event.text);
      break;
    case PendingEvent::kEnd:
      ProcessTerminate();
      break;
  }
}

void TDosCommand::ProcessTerminate() {
  // The reader has queued its end, so its thread is finishing; it stops
  // only after the child has ended or been killed.
  reader_.reset();
  exit_code_ = process_ ? process_->exit_code() : 0;
  process_.reset();
  if (OnTerminate) OnTerminate(this, exit_code_);
  on_execution_ = false;
}

bool TDosCommand::Synchronize(std::deque<PendingEvent>& events) {
  {
    std::unique_lock<std::mutex> lock(queue_mu_);
    room_.wait(lock, [this] { return abandon_ || stop_ || queue_.size() < kQueueLimit; });
    if (abandon_) return false;
    for (PendingEvent& e : events) queue_.push_back(std::move(e));
  }
  queued_.notify_all();
  return true;
}

bool TDosCommand::StopRequested() {
  std::lock_guard<std::mutex> lock(queue_mu_);
  return stop_ || abandon_;
}

bool TDosCommand::Abandoned() {
  std::lock_guard<std::mutex> lock(queue_mu_);
  return abandon_;
}

void TDosCommand::RequestStop(bool abandon) {
  {
    std::lock_guard<std::mutex> lock(queue_mu_);
    stop_ = true;
    if (abandon) abandon_ = true;
  }
  room_.notify_all();
}

namespace Tdoscmd {

void Register() {}

}  // namespace Tdoscmd
