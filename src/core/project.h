#pragma once

#include "model.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <memory>
#include <optional>

class Project;
using ProjectPtr = std::shared_ptr<Project>;

// One piece of work: the generations of one idea, with a current position.
class Project {
public:
    Project();
    explicit Project(QString id) : id(std::move(id)) {}
    static ProjectPtr create() { return std::make_shared<Project>(); }
    static ProjectPtr create(QString id) { return std::make_shared<Project>(std::move(id)); }

    QString id;
    qint64 preindex = 0;
    qint64 index = 0;
    QList<ModelPtr> re_generate;
    bool favourite = false;
    std::optional<QDateTime> created; // unknown for projects of earlier versions
    std::optional<QDateTime> deletedAt; // when the project went into the bin
    // Fields of the stored record that this version does not know, written back as they came.
    QJsonObject unknownFields;

    // The generation at index, after repairing an index that ran off the end.
    // Reading from an empty project is a programming error.
    ModelPtr currentModel();
    // Replaces the generation at the (repaired) index; stores nothing when no position is left.
    void setCurrentModel(ModelPtr model);
    // Removes the current generation and returns to the one shown before it.
    void discardCurrent();
    // Removes the current generation unless it is the only one.
    void deleteCurrent();

private:
    // Walks index back until it is in range; false when it went below zero.
    bool repairIndex();
};
