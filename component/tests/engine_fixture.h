/*
 * Base for the engine tests: it resets the shared engine state around each test and sends device
 * commands and control events into one log, so a test can check their order against each other.
 * Tests get controls from makeInstance, report a song's outcome with notify, and compare log or
 * texts() with what they expect.
 */
#pragma once

#include <gtest/gtest.h>
#include <sonarello/sonarello_ids.h>

#include <QCoreApplication>
#include <memory>

#include "mod_midi.h"
#include "recording_service.h"
#include "sonarello.h"

namespace sonarello::testing {

inline const std::string kLong = "/music/long folder/theme song.mid";
inline const std::string kShort = "/run/short/theme.mid";

// Each test starts with the engine as the library loads, the recording service, and one short name.
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        modMidi::resetState();
        service.log = &log;
        modMidi::useServices(service, &tableShortPath);
        // Replaces the whole table, so names added by an earlier test are gone.
        shortNames() = {{kLong, kShort}};
    }
    void TearDown() override { modMidi::resetState(); }

    // A new instance whose events go to the log; the last MidiError text is kept.
    std::unique_ptr<Sonarello> makeInstance() {
        auto instance = std::make_unique<Sonarello>();
        instance->InitProperties();
        QObject::connect(
            instance.get(), &components::Control::eventRaised,
            [this](components::DispId id, components::Arguments& args) {
                if (id == eventid::kCompleted) {
                    log.push_back({"event Completed", nullptr});
                } else if (id == eventid::kText) {
                    log.push_back({"event Text " + std::to_string(args[0].toInt32()) + " " +
                                       args[1].toText().toStdString() + " " +
                                       std::to_string(args[2].toInt32()),
                                   nullptr});
                } else {
                    // Any event other than Completed and Text is taken for MidiError.
                    log.push_back({"event MidiError " + std::to_string(args[0].toInt32()), nullptr});
                    lastErrorMsg = args[1].toText();
                }
            });
        return instance;
    }

    void notify(QWidget& window, std::uint32_t outcome) {
        // The event queue takes ownership; the next call delivers the event before notify returns.
        QCoreApplication::postEvent(&window, new mci::NotifyEvent(outcome, 1));
        QCoreApplication::sendPostedEvents();
    }

    // Leaves out the windows, for tests that compare just the texts.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Entry& e : log) {
            out.push_back(e.text);
        }
        return out;
    }

    RecordingService service;
    std::vector<Entry> log;
    QString lastErrorMsg;
};

}  // namespace sonarello::testing
