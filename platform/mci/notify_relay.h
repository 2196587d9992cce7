#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "midi_file.h"

namespace mci {

// Carries the end of each notified play from the rendering thread to its callback window on the
// user-interface thread. Lives on that thread; a window destroyed meanwhile receives nothing.
class NotifyRelay final : public QObject {
  public:
    NotifyRelay();

    // User-interface thread: the end of play `playId` goes to `window` (nowhere when null).
    void expect(std::uint64_t playId, QObject* window);

    // Any thread: the play ended with `outcome`; a NotifyEvent reaches its window through the
    // user-interface thread's event queue.
    void post(std::uint64_t playId, std::uint32_t outcome, std::uint32_t deviceId);
    // Any thread: play `playId` reached `text`; a TextEvent reaches its window likewise, before the
    // play's end.
    void postText(std::uint64_t playId, const SongText& text);

    // Any thread: `call` runs on the user-interface thread, unless the relay is gone by then.
    void postCall(std::function<void()> call);

  protected:
    bool event(QEvent* event) override;

  private:
    std::unordered_map<std::uint64_t, QPointer<QObject>> windows_;
};

}  // namespace mci
