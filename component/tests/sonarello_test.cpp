/*
 * Drives the control as a host does: a ControlSite creates it through a class factory and a
 * loader, feeds it stored settings, then gets, puts and calls by dispatch number and saves the
 * settings again. The engine fixture underneath records the device commands, and many tests
 * compare texts() with the commands a step should cause. Such tests clear the log just before that
 * step, since loading and earlier puts or plays may have added entries. Playback state is read
 * from modMidi::state(), apart from the control's own properties.
 */
#include <components/control_site.h>

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTimer>

#include "engine_fixture.h"
#include "sonarello_type_library.h"

namespace sonarello::testing {
namespace {

using components::Boolean;
using components::ControlSite;
using components::MemberKind;
using components::PropertyBag;
using components::Variant;
using components::VariantType;

// Creates instances in-process, as a host would from the library.
class ControlTest : public EngineTest {
  protected:
    ControlTest()
        : factory(
              typeLibrary(), kClassId, [](QWidget* parent) { return new Sonarello(parent); }, lifetime),
          loader({}, nullptr) {
        loader.addFactory(factory);
    }

    // Creates a control from settings text. The checks are EXPECTs because a gtest ASSERT returns
    // without a value and so cannot stand in a function that returns a site.
    std::unique_ptr<ControlSite> load(const char* settings) {
        const auto stored = PropertyBag::fromText(QString::fromUtf8(settings));
        EXPECT_TRUE(stored.bag) << stored.error.toStdString();
        auto created = ControlSite::create(loader, QString::fromLatin1(kProgId), &*stored.bag, nullptr);
        EXPECT_TRUE(created.site) << created.message.toStdString();
        return std::move(created.site);
    }

    // The order of these members matters: the factory is built with lifetime, and the loader is
    // given the factory. Destruction runs in reverse, so each outlives its user; the sites are
    // local to the tests and go earlier still.
    components::ServerLifetime lifetime;
    components::WidgetClassFactory factory;
    components::ComponentLoader loader;
};

// The key is stored as "repeat" but saved as "Repeat" elsewhere, so loading must not depend on its
// case.
TEST_F(ControlTest, StoredRepeatOnlyLoadsWithDefaultsElsewhere) {
    auto site = load("repeat = True\n_extentx = 794\n_extenty = 688\n");
    struct Case {
        std::int32_t dispId;
        Variant expected;
    };
    const Case cases[] = {
        {dispid::kEnabled, Boolean::True},    {dispid::kRepeat, Boolean::True},
        {dispid::kPlayFrom, std::int32_t{0}}, {dispid::kPlayTo, std::int32_t{0}},
        {dispid::kFileName, QString()},
    };
    for (const Case& c : cases) {
        const auto got = site->get(c.dispId);
        ASSERT_TRUE(got.ok());
        // The type is compared on its own, so the test does not depend on how Variant's == treats
        // values of different types.
        EXPECT_EQ(got.value.type(), c.expected.type());
        EXPECT_TRUE(got.value == c.expected) << got.value.toLiteral().toStdString();
    }
    EXPECT_FALSE(modMidi::state().MidiRepeat);  // taken only at the next MidiPlay
    // The engine knows this control from loading on, before any play.
    EXPECT_EQ(modMidi::state().MidiControl, site->control());
    site->put(dispid::kFileName, QString::fromStdString(kLong));
    site->call(dispid::kMidiPlay);
    EXPECT_TRUE(modMidi::state().MidiRepeat);
}

TEST_F(ControlTest, DefaultInstanceSavesNoComponentKey) {
    auto created = ControlSite::create(loader, QString::fromLatin1(kProgId), nullptr, nullptr);
    ASSERT_TRUE(created.site);
    EXPECT_EQ(created.site->save().toText(), QStringLiteral("_extentx = 794\n_extenty = 688\n"));
}

// The puts run in exactly the reverse of the saved order, so the order of the text cannot come
// from the order in which the properties were set.
TEST_F(ControlTest, EverySettingIsWrittenInOrderUnderItsKey) {
    auto site = load("_extentx = 794\n_extenty = 688\n");
    site->put(dispid::kFileName, QStringLiteral("C:\\a \"b\".mid"));
    site->put(dispid::kPlayTo, std::int32_t{70000});
    // A 16-bit value is accepted for a 32-bit property and saved as -3.
    site->put(dispid::kPlayFrom, std::int16_t{-3});
    site->put(dispid::kRepeat, Boolean::True);
    site->put(dispid::kEnabled, Boolean::False);
    const QString saved = site->save().toText();
    // In the saved text each backslash is doubled and each quote gets a backslash. Loading that
    // text and saving it again must give the same text, which proves that the escapes are undone
    // on the way in.
    EXPECT_EQ(saved,
              QStringLiteral("_extentx = 794\n_extenty = 688\nEnabled = False\nRepeat = True\nFrom = -3\n"
                             "To = 70000\nFilename = \"C:\\\\a \\\"b\\\".mid\"\n"));
    auto reloaded = load(saved.toUtf8().constData());
    EXPECT_EQ(reloaded->save().toText(), saved);
}

// A default replaces only what cannot be converted: "maybe", "often" and "x" give True, False and
// 0. The other two do convert, True to -1 for To and the number 12 to the text "12" for Filename.
TEST_F(ControlTest, UnconvertibleStoredValuesLoadAsDefaults) {
    auto site = load("Enabled = \"maybe\"\nRepeat = \"often\"\nFrom = \"x\"\nTo = True\nFilename = 12\n");
    EXPECT_TRUE(site->get(dispid::kEnabled).value == Variant(Boolean::True));
    EXPECT_TRUE(site->get(dispid::kRepeat).value == Variant(Boolean::False));
    EXPECT_EQ(site->get(dispid::kPlayFrom).value.toInt32(), 0);
    EXPECT_EQ(site->get(dispid::kPlayTo).value.toInt32(), -1);
    EXPECT_EQ(site->get(dispid::kFileName).value.toText(), QStringLiteral("12"));
}

TEST_F(ControlTest, SizeStays450By390TwipsWhateverTheHostAsks) {
    auto site = load("repeat = True\n");
    Sonarello& control = *static_cast<Sonarello*>(site->control());
    control.show();
    // Covers sizes below and above the fixed one, one right dimension with one wrong, an empty
    // size, and a width just one pixel off.
    for (const QSize asked : {QSize(1, 1), QSize(300, 200), QSize(30, 100), QSize(0, 0), QSize(31, 26)}) {
        control.resize(asked);
        // Lets pending resize and layout events run before the size is measured.
        QCoreApplication::processEvents();
        EXPECT_EQ(control.width() * Sonarello::kTwipsPerPixel, 450);
        EXPECT_EQ(control.height() * Sonarello::kTwipsPerPixel, 390);
        // Calling the handler directly at the right size must leave it at 30 x 26 pixels, which at
        // 15 twips a pixel is 450 by 390.
        control.Resize();
        EXPECT_EQ(control.size(), QSize(30, 26));
    }
}

TEST_F(ControlTest, HostCallingByNumberSetsPlaysAndStopsWithZeroResults) {
    auto site = load("repeat = True\n_extentx = 794\n_extenty = 688\n");
    log.clear();
    // The numbers are written out here instead of taken from dispid, so a changed constant cannot
    // slip through: 0x68030000 is FileName, 0x60030005 MidiPlay and 0x60030007 MidiStop.
    ASSERT_TRUE(site->put(0x68030000, QString::fromStdString(kLong)).ok());
    EXPECT_EQ(site->get(dispid::kFileName).value.toText(), QString::fromStdString(kLong));
    for (const std::int32_t method : {0x60030005, 0x60030007}) {
        const auto result = site->call(method);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.value.type(), VariantType::Int32);
        EXPECT_EQ(result.value.toInt32(), 0);
    }
    // Two closes come before the open although nothing is open yet, one with an empty name and one
    // with the long name. From the open on, the device is addressed by the short name.
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"close ", "close " + kLong, "open " + kShort + " type sequencer",
                                        "play " + kShort + " from 0 notify", "close " + kShort}));
}

// A host finds the bank through the control's second interface, as the service names the file.
TEST_F(ControlTest, SaysWhichSoundFontItsServiceChose) {
    auto site = load("");
    // The cast gives null unless the control declares the interface to Qt's meta-object system.
    const auto* inUse = qobject_cast<SoundFontInUse*>(site->control());
    ASSERT_NE(inUse, nullptr);
    EXPECT_EQ(inUse->soundFontInUse(), QString());
    // Set after the control was created, so the control has to ask the service at the call and not
    // keep an earlier answer. The two bytes c3 a0 are UTF-8 for U+00E0, so the name must be
    // decoded as UTF-8.
    service.soundFont = "/home/anna/banchi sonori/\xc3\xa0 organo.sf2";
    EXPECT_EQ(inUse->soundFontInUse(), QStringLiteral(u"/home/anna/banchi sonori/\u00e0 organo.sf2"));
}

TEST_F(ControlTest, EachPutNotifiesItsStoreKey) {
    auto site = load("");
    QStringList keys;
    QObject::connect(site->control(), &components::Control::propertyChanged,
                     [&](const QString& key) { keys << key; });
    // Enabled is already True by default, so a put that changes nothing still notifies. The keys
    // are those of the stored settings: PlayFrom reports "From", and FileName reports "Filename".
    site->put(dispid::kEnabled, Boolean::True);
    site->put(dispid::kRepeat, Boolean::True);
    site->put(dispid::kPlayFrom, std::int32_t{1});
    site->put(dispid::kPlayTo, std::int32_t{2});
    site->put(dispid::kFileName, QStringLiteral("x.mid"));
    EXPECT_EQ(keys, (QStringList{QStringLiteral("Enabled"), QStringLiteral("Repeat"), QStringLiteral("From"),
                                 QStringLiteral("To"), QStringLiteral("Filename")}));
}

TEST_F(ControlTest, EnabledTrueNeverPlaysAndFalseStopsPlayback) {
    auto site = load("");
    site->put(dispid::kFileName, QString::fromStdString(kLong));
    log.clear();
    site->put(dispid::kEnabled, Boolean::True);
    EXPECT_TRUE(log.empty());
    site->call(dispid::kMidiPlay);
    // Drops the commands of the play, so that the comparison below sees just the close caused by
    // disabling.
    log.clear();
    site->put(dispid::kEnabled, Boolean::False);
    EXPECT_EQ(texts(), (std::vector<std::string>{"close " + kShort}));
    EXPECT_FALSE(modMidi::state().MidiPlaying);
    EXPECT_FALSE(site->control()->isEnabled());
}

TEST_F(ControlTest, FileNameWhilePlayingStopsAndAFollowingPlayPlaysTheNewFile) {
    // Needed before the play, since tableShortPath returns 0 for a name that is not in the table.
    shortNames()["/new one.mid"] = "/run/short/new.mid";
    auto site = load("");
    site->put(dispid::kFileName, QString::fromStdString(kLong));
    site->call(dispid::kMidiPlay);
    log.clear();
    site->put(dispid::kFileName, QStringLiteral("/new one.mid"));
    // The put closes the old file under its short name and starts nothing; the new file is opened
    // by the next MidiPlay.
    EXPECT_EQ(texts(), (std::vector<std::string>{"close " + kShort}));
    EXPECT_EQ(modMidi::state().MidiFile, "/new one.mid");
    log.clear();
    site->call(dispid::kMidiPlay);
    EXPECT_EQ(texts().back(), "play /run/short/new.mid from 0 notify");
}

TEST_F(ControlTest, RangeChangedDuringPlaybackAffectsOnlyTheNextPlay) {
    auto site = load("");
    site->put(dispid::kFileName, QString::fromStdString(kLong));
    site->put(dispid::kRepeat, Boolean::True);
    site->call(dispid::kMidiPlay);
    site->put(dispid::kPlayFrom, std::int32_t{10});
    site->put(dispid::kPlayTo, std::int32_t{20});
    log.clear();
    // With Repeat on, a successful end starts the song again. The play began with the range 0 and
    // 0, so the repeat says "from 0" although 10 and 20 have been put since; they count from the
    // MidiPlay after the stop.
    notify(*site->control(), mci::kNotifySuccessful);
    EXPECT_EQ(texts().front(), "play " + kShort + " from 0 notify");
    site->call(dispid::kMidiStop);
    log.clear();
    site->call(dispid::kMidiPlay);
    EXPECT_EQ(texts().back(), "play " + kShort + " from 10 to 20 notify");
}

TEST_F(ControlTest, RaiseErrorByNumberPassesHandlerChangesBack) {
    auto site = load("");
    QObject::connect(site->control(), &components::Control::eventRaised,
                     [](components::DispId id, components::Arguments& args) {
                         // The signal carries other events too, and those need not have two
                         // arguments.
                         if (id != eventid::kMidiError) {
                             return;
                         }
                         args[0] = std::int32_t{args[0].toInt32() * 10};
                         args[1] = args[1].toText().toUpper();
                     });
    components::Arguments args{std::int32_t{4}, QStringLiteral("bad")};
    ASSERT_TRUE(site->call(dispid::kRaiseError, args).ok());
    // The arguments travel by reference through the event and back to the caller: 4 becomes 40 and
    // "bad" becomes "BAD".
    EXPECT_EQ(args[0].toInt32(), 40);
    EXPECT_EQ(args[1].toText(), QStringLiteral("BAD"));
}

TEST_F(ControlTest, AboutReturnsOnlyAfterItsWindowIsClosed) {
    auto site = load("");
    bool closedByTimer = false;
    QTimer closer;  // runs inside the About window's own event loop
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // Leaves the lambda alone, not the test; closedByTimer then stays false and the check at
        // the end fails as well.
        ASSERT_NE(modal, nullptr);
        closedByTimer = true;
        modal->close();
    });
    // Started before the call because About blocks. If About returned without running an event
    // loop, the timer would not have fired and closedByTimer would still be false.
    closer.start(0);
    ASSERT_TRUE(site->call(dispid::kAbout).ok());
    EXPECT_TRUE(closedByTimer);
}

TEST_F(ControlTest, PaintDrawsARaisedFrame) {
    auto site = load("");
    Sonarello& control = *static_cast<Sonarello*>(site->control());
    const QImage face = control.grab().toImage();
    // grab() yields device pixels, so this size also requires a device pixel ratio of 1. The last
    // column is then 29 and the last row 25.
    ASSERT_EQ(face.size(), QSize(30, 26));
    const QRgb light = control.palette().color(QPalette::Light).rgb();
    const QRgb dark = control.palette().color(QPalette::Shadow).rgb();
    EXPECT_EQ(face.pixel(0, 10), light);  // left edge
    EXPECT_EQ(face.pixel(10, 0), light);  // top edge
    EXPECT_EQ(face.pixel(29, 10), dark);  // right edge
    EXPECT_EQ(face.pixel(10, 25), dark);  // bottom edge
    const QImage picture(QStringLiteral(":/component/sonarello.png"));
    // The picture is one pixel narrower than the control. The same point is compared in both
    // images below, so it must be drawn unscaled from the top left corner.
    ASSERT_EQ(picture.size(), QSize(29, 26));
    EXPECT_EQ(face.pixel(15, 13), picture.pixel(15, 13));  // the picture shows inside the frame
}

}  // namespace
}  // namespace sonarello::testing
