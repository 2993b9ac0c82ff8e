/*
 * Turns a seed into decimal text and reads it back from typed text, and keeps the label's text in
 * step with the model's seed. The label updates when "home.seed.changed" arrives.
 */
#include "advancedseed.h"

#include "modelmanager.h"

#include <charconv>
#include <cmath>
#include <limits>

AdvancedSeed::AdvancedSeed(QObject *parent) : AdvancedSeed(ModelManager::shared(), parent) {}

AdvancedSeed::AdvancedSeed(ModelManager &manager, QObject *parent)
    : AdvancedControl(manager, parent)
{
}

QString AdvancedSeed::seedText(qint64 seed)
{
    return QString::number(seed);
}

std::optional<qint64> AdvancedSeed::parseSeed(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    const char *begin = bytes.constData();
    const char *end = begin + bytes.size();
    // std::from_chars reads the C locale's decimal form but takes no leading plus sign.
    if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-' && begin[1] != '+')
        ++begin;
    // Sign and digits only: read exactly.
    qint64 exact = 0;
    // Worked example: "9223372036854775807" is read exactly here. "9223372036854775808" overflows,
    // so it falls through to the double path and is refused at the limit check below.
    if (const auto [stop, error] = std::from_chars(begin, end, exact);
        error == std::errc() && stop == end)
        return exact;
    double value = 0;
    // Text such as "1e3" or "12.9" fails the integer read and gets here. Text like "inf" or "nan"
    // also parses here, but is then refused because it is not finite.
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    // Truncation goes toward zero: "12.9" gives 12 and "-0.5" gives 0.
    value = std::trunc(value);
    // 2^63 is exactly representable; every double below it converts without overflow.
    constexpr double limit = 9223372036854775808.0;
    // The range accepted is -2^63 up to but not including 2^63, which is exactly the range of
    // qint64.
    if (value >= limit || value < -limit)
        return std::nullopt;
    return qint64(value);
}

void AdvancedSeed::loaded()
{
    observe(changeName(ChangeKind::seedChanged), [this] {
        const QString text = seedText(model()->seed);
        if (text == m_text)
            return;
        m_text = text;
        emit textChanged();
    });
    // The change is posted after the observer is set up, so the label gets its first text from the
    // observer. The observer also emits only when the text really differs.
    manager().postChange(ChangeKind::seedChanged);
}
