// A Sonarello host with a Qt window of its own: plays the MIDI file named on its command line (or,
// without one, the file its saved settings name), shows the component's events (with the SoundFont
// the song played on) and keeps its settings in a file. The component lives in this program's
// QApplication and its loop.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <sonarello/sonarello.hpp>
#include <string>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString settingsFile = QStringLiteral("sonarello-player.settings");
    QFile stored(settingsFile);
    const std::string settings = stored.open(QIODevice::ReadOnly) ? stored.readAll().toStdString() : "";
    try {
        // Loaded from stored settings, even when there are none yet: a loaded instance reports its events.
        sonarello::Player player(SONARELLO_PROG_ID, settings);
        const auto save = [&] {
            QFile out(settingsFile);
            if (out.open(QIODevice::WriteOnly)) out.write(player.saveSettings().c_str());
        };
        QWidget window;
        auto* face = static_cast<QWidget*>(player.widget());
        auto* properties = new QPushButton(QStringLiteral("Properties..."));
        auto* status = new QLabel(QStringLiteral("Playing"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(face);
        layout->addWidget(properties);
        layout->addWidget(status);

        player.onEvent(
            [&player, status](const sonarello::Event& event, std::vector<sonarello::Value>& /*args*/) {
                const std::string text =
                    event.id == SONARELLO_EVENT_COMPLETED
                        ? "Completed on " + player.soundFont()
                        : "MidiError " + std::to_string(event.args[0].toInt()) + ": " + event.args[1].text();
                status->setText(QString::fromStdString(text));
                std::printf("%s\n", text.c_str());
                std::fflush(stdout);
            });
        QObject::connect(properties, &QPushButton::clicked, [&] {
            try {
                player.showPropertyPages();
                save();
            } catch (const sonarello::Error& error) {
                status->setText(QString::fromUtf8(error.what()));
            }
        });

        if (argc > 1) player.put("FileName", QString::fromLocal8Bit(argv[1]).toStdString());
        save();
        player.call("MidiPlay");
        window.show();
        return QApplication::exec();
    } catch (const sonarello::Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
