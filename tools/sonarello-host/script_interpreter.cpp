/*
 * Runs text commands against one hosted control at a time and reports what happens as output
 * lines. run reads the lines and execute splits each with tokenize, looks its first word up in a
 * table and calls that command's method with all tokens, the command word included. A method
 * returns a Failure, printed as an error line, or nothing on success. The control lives in site_,
 * an open property dialog in pageDialog_ and its chosen page in page_; create has to come before
 * the other commands. Raised events are printed and counted in pendingEvents_, where wait consumes
 * them.
 */
#include "script_interpreter.h"

#include <sonarello/playback_controls.h>
#include <sonarello/sonarello_ids.h>
#include <sonarello/sound_font_in_use.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>

#include "events/event_loop.h"
#include "script_line_reader.h"

namespace {

using components::DispId;
using components::MemberKind;
using components::Variant;

// Base 10 is fixed, so 0x10 is refused rather than read as 16. Negative numbers and those above
// kMaxMilliseconds give nothing too, which wait and sleep answer with their usage line.
std::optional<int> milliseconds(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || value < 0 || value > ScriptInterpreter::kMaxMilliseconds) {
        return std::nullopt;
    }
    return value;
}

// A file path: "quoted text" (as the host's window writes it), or one word without spaces.
std::optional<QString> filePath(const QString& token) {
    // tokenize leaves the quotes on a token, and that is how the two forms are told apart here. A
    // bare word is taken as it stands, backslashes included.
    if (!token.startsWith(u'"')) {
        return token;
    }
    const auto text = Variant::fromLiteral(token);
    if (!text) {
        return std::nullopt;
    }
    return text->toText();
}

// Cuts a text for printing: ab, a NUL and cd come out as ab. A text without a NUL passes through
// whole.
QString upToFirstNul(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

}  // namespace

// Splits a line at white space but keeps a quoted text as one token, its quotes and escapes still
// in it for Variant::fromLiteral to decode. The line put FileName "my song.mid" gives three
// tokens, the last one with its quotes. Gives nothing when a quoted text is not closed, and an
// empty list for a blank line.
std::optional<QStringList> tokenize(QStringView line) {
    QStringList tokens;
    qsizetype i = 0;
    while (i < line.size()) {
        if (line[i].isSpace()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        // A quote opens a text only at the start of a token: a"b c" splits into a"b and c".
        if (line[i] == u'"') {
            ++i;
            while (i < line.size() && line[i] != u'"') {
                // A backslash takes the next character with it, so an escaped quote does not end
                // the text. With a backslash as the last character, i ends one past the size,
                // which the test below still counts as unterminated.
                i += line[i] == u'\\' ? 2 : 1;
            }
            if (i >= line.size()) {
                return std::nullopt;
            }
            // Takes the closing quote into the token. The token ends here even when no space
            // follows: "a"b gives "a" and then b.
            ++i;
        } else {
            while (i < line.size() && !line[i].isSpace()) {
                ++i;
            }
        }
        tokens << line.mid(start, i - start).toString();
    }
    return tokens;
}

// A null controlParent means there is no window to sit in: create then leaves the control unshown,
// and property dialogs are made without a parent.
ScriptInterpreter::ScriptInterpreter(components::ComponentLoader& loader, Output output,
                                     QWidget* controlParent)
    : loader_(loader), output_(std::move(output)), controlParent_(controlParent) {}

ScriptInterpreter::~ScriptInterpreter() = default;

// Runs the input to its end even after a failed line, and returns true only if no line failed.
bool ScriptInterpreter::run(QIODevice& input) {
    bool allOk = true;
    ScriptLineReader lines(input, kMaxLineBytes);
    while (const auto line = lines.next()) {
        // An entry without text stands for a line over the byte limit. It is reported by its
        // number, counted as a failure and skipped.
        if (!line->text) {
            output_(QStringLiteral("error line %1: more than the %2 bytes a script line may hold")
                        .arg(line->number)
                        .arg(kMaxLineBytes));
            allOk = false;
            continue;
        }
        // execute stands on the left of && so that it runs even when allOk is already false.
        allOk = execute(*line->text) && allOk;
    }
    return allOk;
}

// Runs one line and prints its failure, if any. Blank lines and lines starting with # count as
// successes.
bool ScriptInterpreter::execute(QStringView line) {
    const QStringView trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u'#')) {
        return true;
    }
    const auto tokens = tokenize(trimmed);
    std::optional<Failure> failure;
    if (!tokens) {
        failure = Failure{QStringLiteral("unterminated quoted text")};
    } else {
        // trimmed is not blank here, so there is at least one token.
        const QString command = tokens->front();
        using Handler = std::optional<Failure> (ScriptInterpreter::*)(const Tokens&);
        // Built once, on the first line that gets this far. Command words match in their exact
        // case. A command added here also needs its entry in scriptCommandsHelp.
        static const QHash<QString, Handler> handlers{
            {QStringLiteral("create"), &ScriptInterpreter::create},
            {QStringLiteral("put"), &ScriptInterpreter::put},
            {QStringLiteral("get"), &ScriptInterpreter::get},
            {QStringLiteral("call"), &ScriptInterpreter::call},
            {QStringLiteral("wait"), &ScriptInterpreter::wait},
            {QStringLiteral("sleep"), &ScriptInterpreter::sleep},
            {QStringLiteral("save"), &ScriptInterpreter::save},
            {QStringLiteral("destroy"), &ScriptInterpreter::destroy},
            {QStringLiteral("page"), &ScriptInterpreter::page},
            {QStringLiteral("page-set"), &ScriptInterpreter::pageSet},
            {QStringLiteral("page-click"), &ScriptInterpreter::pageClick},
            {QStringLiteral("page-get"), &ScriptInterpreter::pageGet},
            {QStringLiteral("page-apply"), &ScriptInterpreter::pageApply},
            {QStringLiteral("page-close"), &ScriptInterpreter::pageClose},
            {QStringLiteral("soundfont"), &ScriptInterpreter::soundFont},
            {QStringLiteral("pause"), &ScriptInterpreter::pause},
            {QStringLiteral("resume"), &ScriptInterpreter::resume},
            {QStringLiteral("position"), &ScriptInterpreter::position},
            {QStringLiteral("seek"), &ScriptInterpreter::seek},
            {QStringLiteral("length"), &ScriptInterpreter::length},
            {QStringLiteral("volume"), &ScriptInterpreter::volume},
            {QStringLiteral("tempo"), &ScriptInterpreter::tempo},
            {QStringLiteral("loops"), &ScriptInterpreter::loops},
            {QStringLiteral("render"), &ScriptInterpreter::render},
        };
        const auto handler = handlers.constFind(command);
        // Only create runs without a control. The command methods rely on this test: they use
        // site_ and its control without checking them again.
        if (handler == handlers.constEnd()) {
            failure = Failure{QStringLiteral("unknown command %1").arg(command)};
        } else if (command != QLatin1String("create") && (!site_ || site_->control() == nullptr)) {
            failure = Failure{QStringLiteral("no control; use create first")};
        } else {
            // handler is an iterator over member pointers: one star reads the entry, and ->* calls
            // it on this object.
            failure = (this->**handler)(*tokens);
        }
    }
    if (failure) {
        output_(QStringLiteral("error ") + failure->reason);
    }
    return !failure;
}

// Replaces the current control by a new one. The settings file is read before anything is torn
// down, so a bad file leaves the old control running. If the creation itself fails, the old
// control is already gone, and later commands answer that there is none.
std::optional<ScriptInterpreter::Failure> ScriptInterpreter::create(const Tokens& tokens) {
    if (tokens.size() != 2 && tokens.size() != 3) {
        return Failure{QStringLiteral("usage: create NAME_OR_CLSID [SETTINGS_FILE]")};
    }
    std::optional<components::PropertyBag> stored;
    if (tokens.size() == 3) {
        const auto path = filePath(tokens[2]);
        if (!path) {
            return Failure{QStringLiteral("bad file name %1").arg(tokens[2])};
        }
        auto loaded = components::PropertyBag::loadFromFile(*path);
        if (!loaded.bag) {
            return Failure{loaded.error};
        }
        stored = std::move(loaded.bag);
    }
    // The dialog goes before the site because its pages belong to the control the site holds.
    pageDialog_.reset();
    site_.reset();
    auto created =
        components::ControlSite::create(loader_, tokens[1], stored ? &*stored : nullptr, controlParent_);
    if (!created.site) {
        return Failure{components::loadErrorName(created.error) + QLatin1String(": ") + created.message};
    }
    site_ = std::move(created.site);
    // Events still counted for the previous control must not satisfy a wait on the new one.
    pendingEvents_.clear();
    components::Control* control = site_->control();
    // Connected only now, so what the control raised while it was being created is neither printed
    // nor counted.
    QObject::connect(control, &components::Control::eventRaised,
                     [this](DispId dispId, components::Arguments& args) { onEvent(dispId, args); });
    QObject::connect(control, &components::Control::propertyChanged,
                     [this](const QString& key) { output_(QStringLiteral("changed ") + key); });
    if (controlParent_ != nullptr) {
        control->show();
    }
    return std::nullopt;
}

// Prints an event as its name and arguments and counts it for wait. The arguments are taken as
// const, so listening here never changes those the control passes by reference.
void ScriptInterpreter::onEvent(DispId dispId, const components::Arguments& args) {
    const components::MemberInfo* event =
        site_ && site_->control() ? site_->control()->eventInterface().find(dispId) : nullptr;
    // An event the interface does not list is shown by its number.
    const QString name = event != nullptr ? event->name : QString::number(dispId);
    QString line = QStringLiteral("event ") + name;
    for (const Variant& arg : args) {
        line += u' ';
        // Texts are printed bare, without quotes; other values in their literal form.
        line += arg.type() == components::VariantType::Text ? upToFirstNul(arg.toText()) : arg.toLiteral();
    }
    output_(line);
    // The key is in lower case, as in wait, so a script may write the event name in any case.
    ++pendingEvents_[name.toLower()];
}

// Turns a member as written in a script into a DISPID. What starts with 0x is read as hexadecimal,
// what starts with a digit or a minus sign as decimal, and the rest is looked up as a name in the
// default interface. On failure it returns nothing and sets reason.
std::optional<DispId> ScriptInterpreter::memberId(const QString& member, QString& reason) const {
    bool ok = false;
    if (member.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        // Read as unsigned so that all 32 bits can be written: 0xFFFFFFFF becomes -1.
        const uint value = member.mid(2).toUInt(&ok, 16);
        if (ok) {
            return static_cast<DispId>(value);
        }
    } else if (member.front().isDigit() || member.front() == u'-') {
        const int value = member.toInt(&ok, 10);
        if (ok) {
            return value;
        }
    } else if (const auto id = site_->control()->dispatchInterface().dispIdOf(member)) {
        return id;
    } else {
        reason = QStringLiteral("no member named %1").arg(member);
        return std::nullopt;
    }
    // Reached only by a number that does not parse, such as 0xZZ or 12ab; the branches for names
    // return on their own.
    reason = QStringLiteral("bad DISPID %1").arg(member);
    return std::nullopt;
}

std::optional<ScriptInterpreter::Failure> ScriptInterpreter::put(const Tokens& tokens) {
    if (tokens.size() != 3) {
        return Failure{QStringLiteral("usage: put MEMBER VALUE")};
    }
    QString reason;
    const auto id = memberId(tokens[1], reason);
    if (!id) {
        return Failure{reason};
    }
    // Only the form of the literal is checked here; whether the member takes such a value is for
    // the control to say, and its message becomes the reason.
    const auto value = Variant::fromLiteral(tokens[2]);
    if (!value) {
        return Failure{
            QStringLiteral("bad value %1 (use an integer, True, False or \"text\")").arg(tokens[2])};
    }
    const components::InvokeResult result = site_->put(*id, *value);
    if (!result.ok()) {
        return Failure{result.message};
    }
    return std::nullopt;
}

std::optional<ScriptInterpreter::Failure> ScriptInterpreter::get(const Tokens& tokens) {
    if (tokens.size() != 2) {
        return Failure{QStringLiteral("usage: get MEMBER")};
    }
    QString reason;
    const auto id = memberId(tokens[1], reason);
    if (!id) {
        return Failure{reason};
    }
    const components::InvokeResult result = site_->get(*id);
    if (!result.ok()) {
        return Failure{result.message};
    }
    // One arg call fills both places in a single pass, so a %2 inside the first text is not taken
    // for a place marker.
    output_(QStringLiteral("value %1 = %2").arg(tokens[1], result.value.toLiteral()));
    return std::nullopt;
}

std::optional<ScriptInterpreter::Failure> ScriptInterpreter::call(const Tokens& tokens) {
    if (tokens.size() < 2) {
        return Failure{QStringLiteral("usage: call MEMBER [ARGUMENT ...]")};
    }
    QString reason;
    const auto id = memberId(tokens[1], reason);
    if (!id) {
        return Failure{reason};
    }
    // Every token after the member name becomes one argument, in the order written; none at all is
    // allowed. A bad literal stops the command before the member is called.
    components::Arguments args;
    for (qsizetype i = 2; i < tokens.size(); ++i) {
        const auto value = Variant::fromLiteral(tokens[i]);
        if (!value) {
            return Failure{QStringLiteral("bad argument %1").arg(tokens[i])};
        }
        args.push_back(*value);
    }
    // call may change args through by-reference parameters. Those changes are dropped; only the
    // result is printed.
    const components::InvokeResult result = site_->call(*id, args);
    if (!result.ok()) {
        return Failure{result.message};
    }
    output_(QStringLiteral("result %1 = %2").arg(tokens[1], result.value.toLiteral()));
    return std::nullopt;
}

// Waits until an event of that name is pending and consumes one. An event raised before the
// command counts as well, so call RaiseCompleted followed by wait Completed 0 succeeds even though
// the event came first.
std::optional<ScriptInterpreter::Failure> ScriptInterpreter::wait(const Tokens& tokens) {
    const auto ms = tokens.size() == 3 ? milliseconds(tokens[2]) : std::nullopt;
    if (!ms) {
        return Failure{QStringLiteral("usage: wait EVENT MILLISECONDS (0 to %1)").arg(kMaxMilliseconds)};
    }
    const QString name = tokens[1];
    // A misspelt name fails at once instead of running into the timeout.
    if (site_->control() == nullptr || site_->control()->eventInterface().dispIdOf(name) == std::nullopt) {
        return Failure{QStringLiteral("no event named %1").arg(name)};
    }
    const QString key = name.toLower();
    if (!events::RunEventsUntil([this, &key] { return pendingEvents_.value(key) > 0; },
                                std::chrono::milliseconds(*ms))) {
        // A timeout is output, not a failure: the line still succeeds, and run can still return
        // true.
        output_(QStringLiteral("timeout ") + name);
        return std::nullopt;
    }
    // Takes off one only, so two raised events satisfy two waits.
    --pendingEvents_[key];
    return std::nullopt;
}

std::optional<ScriptInterpreter::Failure> ScriptInterpreter::sleep(const Tokens& tokens) {
    const auto ms = tokens.size() == 2 ? milliseconds(tokens[1]) : std::nullopt;
    if (!ms) {
        return Failure{QStringLiteral("usage: sleep MILLISECONDS (0 to %1)").arg(kMaxMilliseconds)};
    }
    // The condition never holds, so this runs for the full time. Events raised meanwhile are
    // printed and stay counted for a later wait.
    events::RunEventsUntil([] { return false; }, std::chrono::milliseconds(*ms));
    return std::nullopt;
}

std::optional<ScriptInterpreter::Failure> ScriptInterpreter::save(const Tokens& tokens) {
    if (tokens.size() != 2) {
        return Failure{QStringLiteral("usage: save SETTINGS_FILE")};
    }
    const auto path = filePath(tokens[1]);
    if (!path) {
        return Failure{QStringLiteral("bad file name %1").arg(tokens[1])};
    }
    // saveToFile answers with an error text, or with nothing when the file was written.
    if (const auto error = site_->save().saveToFile(*path)) {
        return Failure{*error};
    }
    return std::nullopt;
}

std::optional<ScriptInterpreter::Failure> ScriptInterpreter::destroy(const Tokens& tokens) {
    if (tokens.size() != 1) {
        return Failure{QStringLiteral("usage: destroy")};
    }
    // The same order as in create: the dialog first, then the control its pages work on.
    pageDialog_.reset();
    site_.reset();
    return std::nullopt;
}

// Makes a new dialog with all the control's pages and remembers the one whose title is NAME for
// the other page commands. An earlier dialog is closed first, without applying its edits.
std::optional<ScriptInterpreter::Failure> ScriptInterpreter::page(const Tokens& tokens) {
    if (tokens.size() != 2) {
        return Failure{QStringLiteral("usage: page NAME")};
    }
    pageDialog_.reset();
    components::Loaded<components::PropertyPageDialog> dialog = site_->makePropertyDialog(controlParent_);
    if (!dialog) {
        return Failure{components::loadErrorName(dialog.error) + QLatin1String(": ") + dialog.message};
    }
    pageDialog_.reset(dialog.object);
    // The title has to match exactly. There is no break, so of two pages with the same title the
    // later one is taken.
    for (components::PropertyPage* candidate : pageDialog_->pages()) {
        if (candidate->windowTitle() == tokens[1]) {
            page_ = candidate;
        }
    }
    // Nothing in this method clears page_, so the test relies on page_ having turned null when the
    // old dialog and its pages were deleted.
    if (!page_) {
        pageDialog_.reset();
        return Failure{QStringLiteral("no property page named %1").arg(tokens[1])};
    }
    pageDialog_->show();
    return std::nullopt;
}

// Finds a widget anywhere below the page by its object name. T narrows the search: page-set asks
// for a QLineEdit, so the name of a button gives null there. When it returns null, reason is set,
// either for a missing page or for a missing control.
template <typename T>
T* ScriptInterpreter::pageChild(const QString& name, QString& reason) const {
    if (!page_) {
        reason = QStringLiteral("no page; use page first");
        return nullptr;
    }
    T* child = page_->findChild<T*>(name);
    if (child == nullptr) {
        reason = QStringLiteral("the page has no such control: %1").arg(name);
    }
    return child;
}

std::optional<ScriptInterpreter::Failure> ScriptInterpreter::pageSet(const Tokens& tokens) {
    if (tokens.size() != 3) {
        return Failure{QStringLiteral("usage: page-set CONTROL \"TEXT\"")};
    }
    QString reason;
    auto* box = pageChild<QLineEdit>(tokens[1], reason);
    if (box == nullptr) {
        return Failure{reason};
    }
    const auto text = Variant::fromLiteral(tokens[2]);
    // The text has to be quoted: page-set Box 5 is refused because 5 is an integer literal.
    if (!text || text->type() != components::VariantType::Text) {
        return Failure{QStringLiteral("bad text %1").arg(tokens[2])};
    }
    // setText emits textChanged but not textEdited, so a page notices this change only through the
    // former.
    box->setText(text->toText());
    return std::nullopt;
}

std::optional<ScriptInterpreter::Failure> ScriptInterpreter::pageClick(const Tokens& tokens) {
    if (tokens.size() != 2) {
        return Failure{QStringLiteral("usage: page-click CONTROL")};
    }
    QString reason;
    // The base class is asked for, so check boxes and radio buttons can be clicked as well as push
    // buttons.
    auto* button = pageChild<QAbstractButton>(tokens[1], reason);
    if (button == nullptr) {
        return Failure{reason};
    }
    button->click();
    return std::nullopt;
}

std::optional<ScriptInterpreter::Failure> ScriptInterpreter::pageGet(const Tokens& tokens) {
    if (tokens.size() != 2) {
        return Failure{QStringLiteral("usage: page-get CONTROL")};
    }
    QString reason;
    auto* widget = pageChild<QWidget>(tokens[1], reason);
    if (widget == nullptr) {
        return Failure{reason};
    }
    QString text;
    // Any widget is found by name first, and its type then decides where the text comes from.
    // Widgets of other types are a failure, not an empty text.
    if (const auto* box = qobject_cast<QLineEdit*>(widget)) {
        text = box->text();
    } else if (const auto* button = qobject_cast<QAbstractButton*>(widget)) {
        text = button->text();
    } else if (const auto* label = qobject_cast<QLabel*>(widget)) {
        text = label->text();
    } else {
        return Failure{QStringLiteral("%1 shows no text").arg(tokens[1])};
    }
    // Printed as a literal, in quotes, in the form page-set accepts.
    output_(QStringLiteral("value %1 = %2").arg(tokens[1], Variant(text).toLiteral()));
    return std::nullopt;
}

std::optional<ScriptInterpreter::Failure> ScriptInterpreter::pageApply(const Tokens& tokens) {
    if (tokens.size() != 1) {
        return Failure{QStringLiteral("usage: page-apply")};
    }
    if (!pageDialog_) {
        return Failure{QStringLiteral("no page; use page first")};
    }
    // click() does nothing on a disabled button, so without this test page-apply would report
    // success although nothing was applied.
    if (!pageDialog_->applyButton()->isEnabled()) {
        return Failure{QStringLiteral("nothing to apply: no page is marked changed")};
    }
    pageDialog_->applyButton()->click();
    return std::nullopt;
}

std::optional<ScriptInterpreter::Failure> ScriptInterpreter::pageClose(const Tokens& tokens) {
    if (tokens.size() != 1) {
        return Failure{QStringLiteral("usage: page-close")};
    }
    if (!pageDialog_) {
        return Failure{QStringLiteral("no page; use page first")};
    }
    // Drops the dialog without pressing Apply, so edits that were not applied do not reach the
    // control.
    pageDialog_.reset();
    return std::nullopt;
}

// Without an argument it prints the SoundFont in use; with one it hands over to chooseSoundFont.
std::optional<ScriptInterpreter::Failure> ScriptInterpreter::soundFont(const Tokens& tokens) {
    if (tokens.size() == 2) {
        return chooseSoundFont(tokens);
    }
    if (tokens.size() != 1) {
        return Failure{QStringLiteral("usage: soundfont [FILE]")};
    }
    // The interface is optional for a control, and qobject_cast gives null when it is not there.
    const auto* inUse = qobject_cast<sonarello::SoundFontInUse*>(site_->control());
    if (inUse == nullptr) {
        return Failure{QStringLiteral("the control does not say which SoundFont it plays on")};
    }
    const QString path = inUse->soundFontInUse();
    output_(path.isEmpty() ? QStringLiteral("soundfont none") : QStringLiteral("soundfont \"%1\"").arg(path));
    return std::nullopt;
}

// Sets the choice for the whole process, not for this control alone, so it still holds after
// destroy and a new create. It affects later opens; a song already open keeps its SoundFont.
std::optional<ScriptInterpreter::Failure> ScriptInterpreter::chooseSoundFont(const Tokens& tokens) {
    const auto path = filePath(tokens[1]);
    if (!path) {
        return Failure{QStringLiteral("usage: soundfont [FILE]")};
    }
    auto* controls = qobject_cast<sonarello::PlaybackControls*>(site_->control());
    if (controls == nullptr) {
        return Failure{QStringLiteral("the control has no playback controls")};
    }
    controls->useProcessSoundFont(*path);
    return std::nullopt;
}

// Shared path of the commands that use the playback interface, which is separate from the default
// one that put, get and call go through. args is taken by value because invokePlayback needs a
// list it may change, while callers pass temporary ones. value may be null when the result is of
// no interest, and is left as it was on failure.
std::optional<ScriptInterpreter::Failure> ScriptInterpreter::playback(components::DispId dispId,
                                                                      components::MemberKind kind,
                                                                      components::Arguments args,
                                                                      components::Variant* value) {
    auto* controls = qobject_cast<sonarello::PlaybackControls*>(site_->control());
    if (controls == nullptr) {
        return Failure{QStringLiteral("the control has no playback controls")};
    }
    sonarello::PlaybackResult result = controls->invokePlayback(dispId, kind, args);
    if (!result.ok()) {
        return Failure{result.message};
    }
    if (value != nullptr) {
        *value = std::move(result.value);
    }
    return std::nullopt;
}

std::optional<ScriptInterpreter::Failure> ScriptInterpreter::pause(const Tokens& tokens) {
    if (tokens.size() != 1) {
        return Failure{QStringLiteral("usage: pause")};
    }
    return playback(sonarello::dispid::kPause, MemberKind::Method, {});
}

std::optional<ScriptInterpreter::Failure> ScriptInterpreter::resume(const Tokens& tokens) {
    if (tokens.size() != 1) {
        return Failure{QStringLiteral("usage: resume")};
    }
    return playback(sonarello::dispid::kResume, MemberKind::Method, {});
}

// Reads one property of the playback interface and prints it after word, as in position 1500. word
// also serves as the usage text, so it has to be the command's own name.
std::optional<ScriptInterpreter::Failure> ScriptInterpreter::printNumber(const Tokens& tokens,
                                                                         components::DispId dispId,
                                                                         const QString& word) {
    if (tokens.size() != 1) {
        return Failure{QStringLiteral("usage: %1").arg(word)};
    }
    Variant value;
    if (auto failure = playback(dispId, MemberKind::PropertyGet, {}, &value)) {
        return failure;
    }
    output_(QStringLiteral("%1 %2").arg(word).arg(value.toInt32()));
    return std::nullopt;
}

std::optional<ScriptInterpreter::Failure> ScriptInterpreter::position(const Tokens& tokens) {
    return printNumber(tokens, sonarello::dispid::kPosition, QStringLiteral("position"));
}

std::optional<ScriptInterpreter::Failure> ScriptInterpreter::seek(const Tokens& tokens) {
    if (tokens.size() != 2) {
        return Failure{QStringLiteral("usage: seek MS")};
    }
    // The token goes over as text and the control converts it and checks the range, so seek -5
    // fails with the control's own message rather than with the usage line.
    return playback(sonarello::dispid::kSeek, MemberKind::Method, {tokens[1]});
}

std::optional<ScriptInterpreter::Failure> ScriptInterpreter::length(const Tokens& tokens) {
    // Measures the song FileName names, which need not be playing; with an empty FileName the
    // control refuses.
    return printNumber(tokens, sonarello::dispid::kLength, QStringLiteral("length"));
}

std::optional<ScriptInterpreter::Failure> ScriptInterpreter::volume(const Tokens& tokens) {
    if (tokens.size() != 2 && tokens.size() != 3) {
        return Failure{QStringLiteral("usage: volume PERCENT [FADE_MS]")};
    }
    // Without FADE_MS the fade is 0. It is a text like the token it stands in for, so both
    // arguments are converted in the same way.
    const QString fade = tokens.size() == 3 ? tokens[2] : QStringLiteral("0");
    // Calls the SetVolume method instead of putting the Volume property, because a put carries one
    // value and has no room for the fade.
    return playback(sonarello::dispid::kSetVolume, MemberKind::Method, {tokens[1], fade});
}

std::optional<ScriptInterpreter::Failure> ScriptInterpreter::tempo(const Tokens& tokens) {
    if (tokens.size() != 2) {
        return Failure{QStringLiteral("usage: tempo PERCENT")};
    }
    // A put passes its new value as the only argument. The range is left to the control: tempo 10
    // comes back as its refusal.
    return playback(sonarello::dispid::kTempo, MemberKind::PropertyPut, {tokens[1]});
}

std::optional<ScriptInterpreter::Failure> ScriptInterpreter::loops(const Tokens& tokens) {
    if (tokens.size() != 2) {
        return Failure{QStringLiteral("usage: loops N")};
    }
    return playback(sonarello::dispid::kLoops, MemberKind::PropertyPut, {tokens[1]});
}

std::optional<ScriptInterpreter::Failure> ScriptInterpreter::render(const Tokens& tokens) {
    // A wrong number of tokens and a badly quoted file name both end up as nothing and get the
    // usage line.
    const auto path = tokens.size() == 2 ? filePath(tokens[1]) : std::nullopt;
    if (!path) {
        return Failure{QStringLiteral("usage: render FILE")};
    }
    return playback(sonarello::dispid::kRender, MemberKind::Method, {*path});
}

// Printed by main for --help. The text is kept by hand beside the handler table in execute and the
// usage lines of the commands, so a changed command has to be changed here too. The ranges it
// gives for volume and tempo are only described here; the control enforces them.
QString scriptCommandsHelp() {
    return QStringLiteral(
        "Script commands, one a line:\n"
        "  create NAME_OR_CLSID [SETTINGS_FILE]   new instance, or one from stored settings\n"
        "  put MEMBER VALUE                        MEMBER: a name, or a DISPID in decimal or 0x hex\n"
        "  get MEMBER                              prints \"value MEMBER = VALUE\"\n"
        "  call MEMBER [ARGUMENT ...]              prints \"result MEMBER = VALUE\"\n"
        "  wait EVENT MILLISECONDS                 until EVENT is raised, or prints \"timeout EVENT\"\n"
        "  sleep MILLISECONDS                      processes events for that long\n"
        "  save SETTINGS_FILE                      the host's extent keys and the control's settings\n"
        "  destroy\n"
        "  page NAME                               opens the control's property dialog on its page NAME\n"
        "  page-set CONTROL \"TEXT\"                 types TEXT into the page's text box CONTROL\n"
        "  page-click CONTROL                      clicks the page's button CONTROL\n"
        "  page-get CONTROL                        prints \"value CONTROL = \"TEXT\"\"\n"
        "  page-apply                              Apply; an error when the page is not marked changed\n"
        "  page-close                              closes the dialog and its pages\n"
        "  soundfont                               prints \"soundfont \"PATH\"\": the SoundFont the last\n"
        "                                          play opened its file on, or \"soundfont none\"\n"
        "  soundfont FILE                          the SoundFont every later open tries first\n"
        "  pause, resume                           the control's own song\n"
        "  position                                prints \"position MS\"\n"
        "  seek MS                                 moves the control's song to MS\n"
        "  length                                  prints \"length MS\" of FileName's song\n"
        "  volume PERCENT [FADE_MS]                0 to 100, reached over FADE_MS\n"
        "  tempo PERCENT                           25 to 400, pitch kept\n"
        "  loops N                                 times the loop section plays at the next play\n"
        "  render FILE                             writes FileName's song to the WAV file FILE\n"
        "VALUE and ARGUMENT: an integer, True, False or \"quoted text\". Events print \"event NAME ARGS\",\n"
        "notifications \"changed KEY\", failed lines \"error REASON\".\n");
}
