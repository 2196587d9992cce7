/*
 * Drives the property page as a user would, by clicking its buttons and editing its box, and
 * checks the box, the caption, the changed flag and the commands that reach the recording device.
 * The fixture owns a selected component and the page shown on it; previews run on a separate child
 * component of the page, so the selected one keeps its file name until Apply. Both share one
 * device, which is why several tests check who owns the song and which close commands are sent.
 * The log is cleared once the page is shown, so expected commands start from there.
 */
#include "midi_filename.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "engine_fixture.h"
#include "mod_file_open.h"
#include "scripted_file_chooser.h"

namespace sonarello::testing {
namespace {

const QString kPlay = QStringLiteral("&Play Preview");
const QString kStop = QStringLiteral("&Stop Preview");

// A page on one or two selected components, with the recording device and a scripted dialog.
class Page : public EngineTest {
  protected:
    // The chooser is installed after resetState, since a reset that came later could drop it. The
    // component in `first` already exists by now, because member initializers run before SetUp.
    void SetUp() override {
        EngineTest::SetUp();
        modFileOpen::resetState();
        modFileOpen::useFileChooser(chooser);
        shortNames()["/music/song.mid"] = "/music/song.mid";
    }
    void TearDown() override {
        // The page goes first because closing it during a preview still sends a close command,
        // which needs the recording device that the base class is about to take down.
        page.reset();
        modFileOpen::resetState();
        EngineTest::TearDown();
    }

    // Putting the file name makes the component send a close, so this stops a song that is already
    // playing. Tests that need the song to go on call show() instead.
    void open(const QString& firstFileName, const QList<components::Control*>& more = {}) {
        first->putFileName(firstFileName);
        show(more);
    }
    // The page on `first` as it is.
    void show(const QList<components::Control*>& more = {}) {
        page = std::make_unique<MidiFilename>();
        page->setSelection(QList<components::Control*>{first.get()} + more);
        // Drops what the file name put and the filling of the page have logged, so that tests
        // compare only the commands of their own actions.
        log.clear();
    }
    // The three accessors find the widgets by object name and dereference the result unchecked, so
    // renaming a widget on the page breaks the tests here.
    QLineEdit& text() { return *page->findChild<QLineEdit*>(QStringLiteral("txtFileName")); }
    QPushButton& browse() { return *page->findChild<QPushButton*>(QStringLiteral("cmdBrowse")); }
    QPushButton& preview() { return *page->findChild<QPushButton*>(QStringLiteral("cmdPreview")); }

    shell::ScriptedFileChooser chooser{{std::string("/music/picked.mid")}};
    std::unique_ptr<Sonarello> first = makeInstance();
    std::unique_ptr<MidiFilename> page;
};

TEST_F(Page, ShowsTheFirstSelectedFileAndMarksItselfChanged) {
    open(QStringLiteral("/music/song.mid"));
    EXPECT_EQ(text().text(), QStringLiteral("/music/song.mid"));
    EXPECT_TRUE(page->changed());
    EXPECT_EQ(page->windowTitle(), QStringLiteral("MidiFilename"));
    EXPECT_EQ(preview().text(), kPlay);
}

// The box starts out empty, so filling it with an empty name changes no text and the page stays
// unmarked. A non-empty name marks it, as the test above shows.
TEST_F(Page, AnEmptyFileNameLeavesThePageUnchanged) {
    open(QString());
    EXPECT_EQ(text().text(), QString());
    EXPECT_FALSE(page->changed());
}

TEST_F(Page, BrowsingPutsBackThePickedPathWithoutItsPadding) {
    open(QString());
    browse().click();
    EXPECT_EQ(text().text(), QStringLiteral("/music/picked.mid"));
    EXPECT_TRUE(page->changed());
    ASSERT_EQ(chooser.requests().size(), 1U);
    // The preview instance read its settings last, so it owns the dialog.
    EXPECT_EQ(chooser.requests().front().owner, page->findChild<Sonarello*>(QStringLiteral("midPreview")));
}

TEST_F(Page, ACancelledBrowseChangesNothing) {
    // Assigning to the member replaces the script in place: the page still asks this same object,
    // as the request count at the end confirms. A nullopt answer stands for a cancelled dialog.
    chooser = shell::ScriptedFileChooser{{std::nullopt}};
    open(QString());
    text().setText(QStringLiteral("typed.mid"));
    // Typing has just marked the page changed, so the flag is cleared to let the final check see
    // whether the cancelled browse sets it again.
    page->setChanged(false);
    browse().click();
    EXPECT_EQ(text().text(), QStringLiteral("typed.mid"));
    EXPECT_FALSE(page->changed());
    EXPECT_EQ(chooser.requests().size(), 1U);
}

TEST_F(Page, PreviewPlaysTheTextAndTheNextPressStops) {
    open(QStringLiteral("/music/song.mid"));
    preview().click();
    EXPECT_EQ(preview().text(), kStop);
    // Stops: the page's, the FileName put's and MidiPlay's own; then the preview's file plays.
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           "close /music/song.mid", "close /music/song.mid", "close /music/song.mid",
                           "open /music/song.mid type sequencer", "play /music/song.mid from 0 notify"}));
    log.clear();
    preview().click();
    EXPECT_EQ(preview().text(), kPlay);
    EXPECT_EQ(texts(), std::vector<std::string>{"close /music/song.mid"});
    // The selected component itself was never touched.
    EXPECT_EQ(first->FileName(), QStringLiteral("/music/song.mid"));
}

TEST_F(Page, PreviewOfAnEmptyBoxPlaysNothingButTogglesTheCaption) {
    open(QString());
    preview().click();
    EXPECT_EQ(preview().text(), kStop);
    for (const std::string& command : texts()) {
        // rfind with position 0 tests for a prefix: "play x" gives 0 and fails, while "close x"
        // gives npos and passes. Other commands are allowed, as long as none of them plays.
        EXPECT_NE(command.rfind("play", 0), 0U) << command;
    }
    preview().click();
    EXPECT_EQ(preview().text(), kPlay);
}

TEST_F(Page, BrowsingStopsAPreviewEvenWhenCancelled) {
    chooser = shell::ScriptedFileChooser{{std::nullopt}};
    open(QStringLiteral("/music/song.mid"));
    preview().click();
    log.clear();
    browse().click();
    EXPECT_EQ(preview().text(), kPlay);
    EXPECT_EQ(texts(), std::vector<std::string>{"close /music/song.mid"});
}

TEST_F(Page, ClosingThePageStopsThePreview) {
    open(QStringLiteral("/music/song.mid"));
    preview().click();
    log.clear();
    page.reset();
    EXPECT_EQ(texts(), std::vector<std::string>{"close /music/song.mid"});
}

TEST_F(Page, ApplyWritesTheFirstSelectedControlOnly) {
    std::unique_ptr<Sonarello> second = makeInstance();
    second->putFileName(QStringLiteral("/music/other.mid"));
    // Both components are selected, with `first` at the front. Apply must write the new name there
    // and leave the second one's own name alone.
    open(QStringLiteral("/music/song.mid"), {second.get()});
    text().setText(QStringLiteral("/music/new.mid"));
    page->apply();
    EXPECT_EQ(first->FileName(), QStringLiteral("/music/new.mid"));
    EXPECT_EQ(second->FileName(), QStringLiteral("/music/other.mid"));
    EXPECT_FALSE(page->changed());
}

// The host's own song, playing while its user opens the page and closes it with OK or Cancel.
class PageOverASong : public Page, public ::testing::WithParamInterface<bool> {};

TEST_P(PageOverASong, LeavesTheSongPlayingAndItsCompletedWithTheHost) {
    const bool ok = GetParam();
    int hostCompleted = 0;
    QObject::connect(first.get(), &components::Control::eventRaised,
                     [&hostCompleted](components::DispId id, components::Arguments&) {
                         hostCompleted += id == eventid::kCompleted ? 1 : 0;
                     });
    first->putFileName(QStringLiteral("/music/song.mid"));
    first->MidiPlay();
    // Uses show() and not open(), whose file name put would stop the song before the page appears.
    show();
    ASSERT_TRUE(page->changed());  // filling the box marks the page changed
    if (ok) {
        page->apply();
    }
    page.reset();
    // Opening, applying an unchanged name and closing must together send nothing, or the host's
    // song would be cut off.
    EXPECT_EQ(texts(), std::vector<std::string>{});
    EXPECT_TRUE(modMidi::state().MidiPlaying);

    // Now the song ends by itself. The close and the event must come from the host's component,
    // and the host must be told exactly once.
    notify(*first, mci::kNotifySuccessful);
    EXPECT_EQ(texts(), (std::vector<std::string>{"close /music/song.mid", "event Completed"}));
    EXPECT_EQ(hostCompleted, 1);
}

INSTANTIATE_TEST_SUITE_P(ClosedBy, PageOverASong, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "Ok" : "Cancel");
                         });

TEST_F(Page, APreviewTakesTheDeviceFromThePlayingSong) {
    first->putFileName(QStringLiteral("/music/song.mid"));
    first->MidiPlay();
    show();
    text().setText(QStringLiteral("/music/other.mid"));
    shortNames()["/music/other.mid"] = "/music/other.mid";
    preview().click();
    const std::vector<std::string> commands = texts();
    ASSERT_FALSE(commands.empty());
    // Only the two ends of the list matter: the host's song is closed before anything else is
    // sent, and the preview's play comes last. Ownership has then moved to the page's child
    // component.
    EXPECT_EQ(commands.front(), "close /music/song.mid");
    EXPECT_EQ(commands.back(), "play /music/other.mid from 0 notify");
    EXPECT_EQ(modMidi::SongOwner(), page->findChild<Sonarello*>(QStringLiteral("midPreview")));
}

}  // namespace
}  // namespace sonarello::testing
