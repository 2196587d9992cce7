// A minimal Sonarello host: plays the MIDI file named on its command line (or, without one, the
// file its saved settings name), shows the component's events and keeps its settings in a file.
#include <sonarello/host.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    const QString settingsFile = QStringLiteral("sonarello-player.settings");
    // Loaded from stored settings, even when there are none yet: a loaded instance reports its events.
    const components::PropertyBag settings =
        components::PropertyBag::loadFromFile(settingsFile).bag.value_or(components::PropertyBag{});
    components::ComponentLoader loader;
    auto created =
        components::ControlSite::create(loader, QString::fromLatin1(sonarello::kProgId), &settings, &window);
    if (!created.site) return std::fprintf(stderr, "%s\n", qPrintable(created.message)), 1;
    components::ControlSite& site = *created.site;
    auto* properties = new QPushButton(QStringLiteral("Properties..."));
    auto* status = new QLabel(QStringLiteral("Playing"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(site.control());
    layout->addWidget(properties);
    layout->addWidget(status);

    const auto show = [status](const QString& text) {
        status->setText(text);
        std::printf("%s\n", qPrintable(text));
        std::fflush(stdout);
    };
    QObject::connect(site.control(), &components::Control::eventRaised,
                     [&](components::DispId event, components::Arguments& args) {
                         if (event == sonarello::eventid::kCompleted) show(QStringLiteral("Completed"));
                         if (event != sonarello::eventid::kMidiError) return;
                         const QString text = args[1].toText().section(QChar(0), 0, 0);  // NUL-padded
                         show(QStringLiteral("MidiError %1: %2").arg(args[0].toInt32()).arg(text));
                     });
    QObject::connect(site.control(), &components::Control::propertyChanged,
                     [&] { static_cast<void>(site.save().saveToFile(settingsFile)); });
    QObject::connect(properties, &QPushButton::clicked, [&] {
        const std::unique_ptr<components::PropertyPageDialog> dialog(site.makePropertyDialog(&window).object);
        if (dialog) dialog->exec();
    });

    if (argc > 1) site.put(sonarello::dispid::kFileName, QString::fromLocal8Bit(argv[1]));
    site.call(sonarello::dispid::kMidiPlay);
    window.show();
    return QApplication::exec();
}
