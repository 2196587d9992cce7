#pragma once

#include <components/control.h>
#include <sonarello/sound_font_in_use.h>

#include <QString>

namespace sonarello {

// The music player control: plays one MIDI file through the playback engine (modMidi), keeps its
// five settings in the host's property store, and keeps a fixed 450 x 390 twip face. Hosts learn
// from it which SoundFont the music plays on.
class Sonarello : public components::Control, public SoundFontInUse {
    Q_OBJECT
    Q_INTERFACES(sonarello::SoundFontInUse)
    Q_PROPERTY(bool Enabled READ Enabled WRITE putEnabled)
    Q_PROPERTY(bool Repeat READ Repeat WRITE putRepeat)
    Q_PROPERTY(int PlayFrom READ PlayFrom WRITE putPlayFrom)
    Q_PROPERTY(int PlayTo READ PlayTo WRITE putPlayTo)
    Q_PROPERTY(QString FileName READ FileName WRITE putFileName)
  public:
    explicit Sonarello(QWidget* parent = nullptr);
    ~Sonarello() override;  // Terminate

    static constexpr int kWidthTwips = 450;
    static constexpr int kHeightTwips = 390;
    static constexpr int kTwipsPerPixel = 15;

    [[nodiscard]] bool Enabled() const;
    // Sets the window's enabled state; False also stops playback.
    void putEnabled(bool enabled);
    [[nodiscard]] bool Repeat() const { return repeat_; }
    // Also takes effect in the engine at the next completion.
    void putRepeat(bool repeat);
    [[nodiscard]] std::int32_t PlayFrom() const { return playFrom_; }
    void putPlayFrom(std::int32_t from);
    [[nodiscard]] std::int32_t PlayTo() const { return playTo_; }
    void putPlayTo(std::int32_t to);
    [[nodiscard]] QString FileName() const { return fileName_; }
    // Stops what this instance plays (under the name it was opened with) and records the new name;
    // plays nothing. Another instance's song plays on.
    void putFileName(const QString& fileName);

    // Both always return 0; device errors arrive as MidiError.
    Q_INVOKABLE std::int32_t MidiPlay();
    Q_INVOKABLE std::int32_t MidiStop();
    Q_INVOKABLE void RaiseCompleted();
    // Raises MidiError; a handler's changes come back through both references.
    Q_INVOKABLE void RaiseError(std::int32_t& ErrNum, QString& ErrMsg);
    // Shows the About window modally; returns when it is closed.
    Q_INVOKABLE void About();

    [[nodiscard]] QString soundFontInUse() const override;

    void InitProperties() override;
    void ReadProperties(const components::PropertyBag& bag) override;
    void WriteProperties(components::PropertyBag& bag) const override;
    void Resize();
    void Paint();
    void Terminate();

    [[nodiscard]] QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The one path of every property write: store and the member's own steps, then notify the
    // host with the setting's store key.
    template <typename Steps>
    void writeProperty(const QString& key, Steps storeAndSteps);

    bool repeat_ = false;
    std::int32_t playFrom_ = 0;
    std::int32_t playTo_ = 0;
    QString fileName_;
};

}  // namespace sonarello
