#include "app/capture_saver.h"

#include <utility>

namespace app {

CaptureSaver::CaptureSaver(platform::Application& application, std::uint64_t budget, SaveFunction save, ReportFunction report)
    : FSave(std::move(save)),
      FReport(std::move(report)),
      FBudget(budget),
      FSignal(application.CreateThreadSignal([this] { Report(); })),
      FWorker([this] { Work(); }) {}

CaptureSaver::~CaptureSaver() {
    {
        const std::lock_guard<std::mutex> guard(FLock);
        FStopping = true;
    }
    FChanged.notify_all();
    FWorker.join();
}

void CaptureSaver::Queue(PendingCapture capture) {
    std::unique_lock<std::mutex> lock(FLock);
    FChanged.wait(lock, [&] { return FBytesWaiting == 0 || FBytesWaiting + capture.pixelBytes <= FBudget; });
    const std::uint64_t bytes = capture.pixelBytes;
    FWaiting.push_back({std::move(capture), nullptr});
    FBytesWaiting += bytes;
    lock.unlock();
    FChanged.notify_all();
}

void CaptureSaver::Finish() {
    {
        std::unique_lock<std::mutex> lock(FLock);
        FChanged.wait(lock, [this] { return FWaiting.empty(); });
    }
    Report();
}

void CaptureSaver::Report() {
    std::list<Entry> done;
    {
        const std::lock_guard<std::mutex> guard(FLock);
        done.splice(done.end(), FDone);
    }
    for (const Entry& entry : done) FReport(entry.capture, entry.error);
}

// Stops only when asked to and nothing is left to save.
void CaptureSaver::Work() {
    std::unique_lock<std::mutex> lock(FLock);
    for (;;) {
        FChanged.wait(lock, [this] { return !FWaiting.empty() || FStopping; });
        if (FWaiting.empty()) return;
        Entry& entry = FWaiting.front();
        lock.unlock();
        try {
            FSave(entry.capture);
        } catch (...) {
            entry.error = std::current_exception();
        }
        entry.capture.screen.reset();  // the pixels are no longer needed
        lock.lock();
        FBytesWaiting -= entry.capture.pixelBytes;
        FDone.splice(FDone.end(), FWaiting, FWaiting.begin());
        FChanged.notify_all();
        FSignal->Raise();
    }
}

}  // namespace app
