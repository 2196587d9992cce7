/*
 * Builds the `midi` component from a bag of stored settings and passes the game's music calls on
 * to it. The constructor leaves either a live site or an error text. Every later call tests the
 * site first, so the game needs no check of its own.
 */
#include "component_music_player.h"

#include <components/component_loader.h>
#include <components/control_site.h>
#include <components/property_bag.h>
#include <sonarello/sonarello_ids.h>

namespace windows {
namespace {

// The settings the main window stores for `midi`: its extent (450 x 390 twips) and Repeat.
components::PropertyBag StoredSettings() {
    components::PropertyBag bag;
    const components::Variant none;
    // Extents are in hundredths of a millimetre: 450 twips * 2540 / 1440 = 793.75, stored as 794,
    // and 390 twips give 687.9, stored as 688.
    bag.write(QStringLiteral("_extentx"), std::int32_t{794}, none);
    bag.write(QStringLiteral("_extenty"), std::int32_t{688}, none);
    bag.write(QStringLiteral("repeat"), components::Boolean::True, none);
    return bag;
}

}  // namespace

ComponentMusicPlayer::ComponentMusicPlayer(components::ComponentLoader& loader) {
    const components::PropertyBag stored = StoredSettings();
    components::ControlSite::Created created =
        components::ControlSite::create(loader, QString::fromLatin1(sonarello::kProgId), &stored, nullptr);
    site_ = std::move(created.site);
    if (!site_) {
        loadError_ = components::loadErrorName(created.error) + QStringLiteral(": ") + created.message;
    }
}

// Defined here because the header only forward-declares ControlSite, and unique_ptr needs the full
// type to delete it.
ComponentMusicPlayer::~ComponentMusicPlayer() = default;

void ComponentMusicPlayer::setFileName(const QString& fileName) {
    if (site_) {
        static_cast<void>(site_->put(sonarello::dispid::kFileName, fileName));
    }
}

void ComponentMusicPlayer::play() {
    if (site_) {
        static_cast<void>(site_->call(sonarello::dispid::kMidiPlay));
    }
}

void ComponentMusicPlayer::stop() {
    if (site_) {
        static_cast<void>(site_->call(sonarello::dispid::kMidiStop));
    }
}

QWidget* ComponentMusicPlayer::widget() { return site_ ? site_->control() : nullptr; }

}  // namespace windows
