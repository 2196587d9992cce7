#include "component_music_player.h"

#include "component_loader.h"
#include "control_site.h"
#include "property_bag.h"

namespace windows {
namespace {

// The component's public DISPIDs, frozen with its interface.
constexpr components::DispId kFileName = 0x68030000;  // property put
constexpr components::DispId kMidiPlay = 0x60030005;
constexpr components::DispId kMidiStop = 0x60030007;

// The settings the main window stores for `midi`: its extent (450 x 390 twips) and Repeat.
components::PropertyBag StoredSettings() {
    components::PropertyBag bag;
    const components::Variant none;
    bag.write(QStringLiteral("_extentx"), std::int32_t{794}, none);
    bag.write(QStringLiteral("_extenty"), std::int32_t{688}, none);
    bag.write(QStringLiteral("repeat"), components::Boolean::True, none);
    return bag;
}

}  // namespace

ComponentMusicPlayer::ComponentMusicPlayer(components::ComponentLoader& loader) {
    const components::PropertyBag stored = StoredSettings();
    components::ControlSite::Created created =
        components::ControlSite::create(loader, u"SonarelloLib.Sonarello", &stored, nullptr);
    site_ = std::move(created.site);
    if (!site_) {
        loadError_ = components::loadErrorName(created.error) + QStringLiteral(": ") + created.message;
    }
}

ComponentMusicPlayer::~ComponentMusicPlayer() = default;

void ComponentMusicPlayer::setFileName(const QString& fileName) {
    if (site_) {
        static_cast<void>(site_->put(kFileName, fileName));
    }
}

void ComponentMusicPlayer::play() {
    if (site_) {
        static_cast<void>(site_->call(kMidiPlay));
    }
}

void ComponentMusicPlayer::stop() {
    if (site_) {
        static_cast<void>(site_->call(kMidiStop));
    }
}

QWidget* ComponentMusicPlayer::widget() { return site_ ? site_->control() : nullptr; }

}  // namespace windows
