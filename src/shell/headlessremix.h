#pragma once

#include "appoptions.h"
#include "headlessgenerate.h"

#include <QString>
#include <QTextStream>

class ModelManager;
class Navigator;

// Generates again from the recipe a picture carries: its prompt and every setting it names go
// through the advanced screen's controls as the command line's do, and the settings given on
// the command line win over those read.
class HeadlessRemix {
public:
    struct Request {
        QString picture;
        QString outFile;
        bool save = false;
        AppOptions::Advanced overrides;
    };

    HeadlessRemix(ModelManager &manager, Navigator &navigator, QTextStream &out, QTextStream &err);

    // A picture that cannot be read, is none or carries no recipe is refused (and nothing is
    // written); otherwise as HeadlessGenerate::run.
    HeadlessGenerate::Status run(const Request &request);

private:
    ModelManager &m_manager;
    Navigator &m_navigator;
    QTextStream &m_out;
    QTextStream &m_err;
};
