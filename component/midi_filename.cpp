/*
 * Lets the user pick, hear and apply a MIDI file name for the first selected control. The text box
 * holds the working name: selecting a control fills it, browsing replaces it, the preview plays it
 * and applying writes it back through the control's FileName member. Previews run through a child
 * Sonarello instance, which shares the process-wide playback state in modMidi with every other
 * instance, so starting one first stops the song that plays there.
 */
#include "midi_filename.h"

#include <components/control_site.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/twips.h"
#include "mod_file_open.h"
#include "mod_midi.h"
#include "sonarello.h"

namespace sonarello {
namespace {

const QString kPlayPreview = QStringLiteral("&Play Preview");
const QString kStopPreview = QStringLiteral("&Stop Preview");
const QString kFileNameMember = QStringLiteral("FileName");

// Returns the widget it was given, so a member can be created, named and placed inside the
// constructor's initializer list.
template <typename Widget>
Widget* placeOnPage(Widget* widget, const char* name, const controls::TwipsRect& box) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(controls::ToPixels(box));
    return widget;
}

// The preview's stored settings: only the host's extent keys, so every setting has its default.
components::PropertyBag previewSettings() {
    components::PropertyBag bag;
    bag.write(QString::fromUtf16(components::ControlSite::kExtentXKey), std::int32_t{794},
              components::Variant{});
    bag.write(QString::fromUtf16(components::ControlSite::kExtentYKey), std::int32_t{688},
              components::Variant{});
    return bag;
}

// Goes through the control's late-bound member rather than a typed call, so it can fail; callers
// test ok() before they use the value.
components::InvokeResult fileNameOf(components::Control& control) {
    components::Arguments none;
    return control.invoke(kFileNameMember, components::MemberKind::PropertyGet, none);
}

QSize pageSize() {
    return {controls::TwipsToPixels(MidiFilename::kWidthTwips),
            controls::TwipsToPixels(MidiFilename::kHeightTwips)};
}

}  // namespace

MidiFilename::MidiFilename(QWidget* parent)
    : components::PropertyPage(parent),
      lblFileName(
          placeOnPage(new QLabel(QStringLiteral("FileName:"), this), "lblFileName", {210, 660, 3900, 240})),
      txtFileName(placeOnPage(new QLineEdit(this), "txtFileName", {210, 915, 4680, 330})),
      cmdBrowse(
          placeOnPage(new QPushButton(QStringLiteral("..."), this), "cmdBrowse", {4920, 915, 315, 315})),
      cmdPreview(placeOnPage(new QPushButton(kPlayPreview, this), "cmdPreview", {240, 1320, 1635, 375})),
      midPreview(new Sonarello(this)) {
    setWindowTitle(QStringLiteral("MidiFilename"));
    midPreview->setObjectName(QStringLiteral("midPreview"));
    midPreview->move(controls::ToPixels(2280, 1440));
    // Reading its settings makes the preview the engine's recorded window, the browse dialog's owner.
    midPreview->ReadProperties(previewSettings());
    connect(txtFileName, &QLineEdit::textChanged, this, [this] { setChanged(true); });
    connect(cmdBrowse, &QPushButton::clicked, this, &MidiFilename::cmdBrowseClick);
    connect(cmdPreview, &QPushButton::clicked, this, &MidiFilename::cmdPreviewClick);
    setMinimumSize(pageSize());
}

// midPreview is a child of the page, and Qt deletes children only after this body has run, so the
// pointer is still valid here.
MidiFilename::~MidiFilename() { midPreview->MidiStop(); }

QSize MidiFilename::sizeHint() const { return pageSize(); }

// An empty selection or a failed read leaves the box's text as it was.
void MidiFilename::SelectionChanged() {
    const QList<components::Control*> selection = selectedControls();
    if (selection.isEmpty()) {
        return;
    }
    const components::InvokeResult name = fileNameOf(*selection.front());
    if (name.ok()) {
        txtFileName->setText(name.value.toText());
    }
}

void MidiFilename::ApplyChanges() {
    const QList<components::Control*> selection = selectedControls();
    if (selection.isEmpty()) {
        return;
    }
    // The box is filled from the control when the page opens, which marks it changed: writing the same
    // name back would only stop the control's music.
    const components::InvokeResult current = fileNameOf(*selection.front());
    if (current.ok() && current.value.toText() == txtFileName->text()) {
        return;
    }
    components::Arguments text{components::Variant{txtFileName->text()}};
    selection.front()->invoke(kFileNameMember, components::MemberKind::PropertyPut, text);
}

void MidiFilename::cmdBrowseClick() {
    // The preview ends before the dialog opens, and the caption goes back with it, so the next
    // click on the button starts the chosen file.
    midPreview->MidiStop();
    cmdPreview->setText(kPlayPreview);
    const QString chosen = modFileOpen::ShowOpenDialog(modMidi::state().MidiHwnd.data(), txtFileName->text());
    if (!chosen.isEmpty()) {
        // The dialog returns its whole buffer, so the name is cut at the first NUL: for
        // "C:\a.mid", a NUL and padding, indexOf gives 8 and the first 8 characters stay.
        txtFileName->setText(chosen.left(chosen.indexOf(QChar(0))));
    }
}

void MidiFilename::cmdPreviewClick() {
    // A preview takes the one device: a song playing there stops as its own instance's stop would.
    Sonarello* owner = modMidi::SongOwner();
    (owner != nullptr ? owner : midPreview)->MidiStop();
    // The stop above has already run for both cases, so the second branch has only the caption to
    // restore.
    if (cmdPreview->text() == kPlayPreview) {
        midPreview->putFileName(txtFileName->text());
        midPreview->MidiPlay();
        cmdPreview->setText(kStopPreview);
    } else {
        cmdPreview->setText(kPlayPreview);
    }
}

}  // namespace sonarello
