#pragma once

#include <QString>
#include <memory>

#include "music_player.h"

namespace components {
class ComponentLoader;
class ControlSite;
}  // namespace components

namespace windows {

// The music component instance `midi`: class SonarelloLib.Sonarello created from stored
// settings that hold Repeat = True, called by DISPID only. If the component cannot be created
// the game runs on without music, and the calls do nothing.
class ComponentMusicPlayer final : public MusicPlayer {
  public:
    explicit ComponentMusicPlayer(components::ComponentLoader& loader);
    ~ComponentMusicPlayer() override;
    ComponentMusicPlayer(const ComponentMusicPlayer&) = delete;
    ComponentMusicPlayer& operator=(const ComponentMusicPlayer&) = delete;

    void setFileName(const QString& fileName) override;
    void play() override;
    void stop() override;
    [[nodiscard]] QWidget* widget() override;

    // Why the component could not be created; empty when it was.
    [[nodiscard]] const QString& loadError() const { return loadError_; }

  private:
    std::unique_ptr<components::ControlSite> site_;
    QString loadError_;
};

}  // namespace windows
