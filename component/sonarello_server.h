#pragma once

#include <components/class_factory.h>

#include <QObject>

namespace sonarello {

// Names the library as a component server: its metadata lists the classes it provides, so a host
// finds it beside the program without loading it first.
class SonarelloServer : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.tavoliere.ComponentServer/1.0" FILE "sonarello.json")
};

}  // namespace sonarello
