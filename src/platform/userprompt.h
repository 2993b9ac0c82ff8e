#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// A question that a desktop stand-in asks the user where a phone shows its own system sheet.
struct UserQuestion {
    QString title;
    QString message;
    QStringList choices;
    int cancelChoice = -1; // position of the cancel-style choice, -1 for none
};

// Shows the question and calls answer once with the chosen position, or -1 when dismissed.
using UserPrompt = std::function<void(const UserQuestion &, std::function<void(int)> answer)>;
