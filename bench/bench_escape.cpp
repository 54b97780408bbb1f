// Times the "\u" escaping of the synchronisation files: EscapeUnicodeText and UnescapeUnicodeText
// over 10 MB of mixed text (ASCII, accented Latin, Cyrillic, CJK, and characters outside the
// basic plane as surrogate pairs, Windows paths such as C:\\users), and checks that the round trip gives the text back.
//
//   bench_escape [megabytes]     (default 10)

#include "framework/HvxFunctions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>

namespace {

QString mixedText(qsizetype units)
{
    const QString pieces[] = {
        QStringLiteral("Coin of the year 1923, "),
        QString::fromUtf8("Grüße aus Köln, Łódź und São Paulo; "),
        QString::fromUtf8("Монета России, "),
        QString::fromUtf8("日本の硬貨と中国の銀貨、"),
        QString::fromUtf8("\xF0\x9F\xAA\x99\xF0\x9F\x98\x80 "),
        QStringLiteral("\"quoted\" 'text' with \\ and / and tabs\t; "),
        // A path with "\u" in it sends the decoder to its careful form.
        QString::fromUtf8("C:\\users\\Jürgen\\Münzen\\u1234.jpg; "),
    };
    QRandomGenerator rng(20231216);
    QString out;
    out.reserve(units + 64);
    while (out.size() < units)
        out += pieces[rng.bounded(static_cast<int>(std::size(pieces)))];
    // Keep the text free of leading and trailing blanks, so the round trip is exact.
    out.truncate(units);
    while (!out.isEmpty() && (out.back().unicode() <= 0x20 || out.back().isHighSurrogate()))
        out.chop(1);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 10.0;
    const QString text = mixedText(static_cast<qsizetype>(megabytes * 1024 * 1024 / 2));   // UTF-16 units
    const qsizetype utf8Bytes = text.toUtf8().size();

    QElapsedTimer clock;
    clock.start();
    const QString escaped = EscapeUnicodeText(text);
    const qint64 escapeMs = clock.restart();
    const QString back = UnescapeUnicodeText(escaped);
    const qint64 unescapeMs = clock.elapsed();

    const double mb = text.size() * 2.0 / (1024 * 1024);
    std::printf("text: %.1f MB as UTF-16 (%lld characters, %.1f MB as UTF-8); escaped: %.1f MB as UTF-16\n", mb,
                static_cast<long long>(text.size()), utf8Bytes / (1024.0 * 1024), escaped.size() * 2.0 / (1024 * 1024));
    std::printf("EscapeUnicodeText:   %lld ms (%.0f MB/s of text)\n", static_cast<long long>(escapeMs),
                escapeMs > 0 ? mb * 1000.0 / escapeMs : 0.0);
    std::printf("UnescapeUnicodeText: %lld ms (%.0f MB/s of text)\n", static_cast<long long>(unescapeMs),
                unescapeMs > 0 ? mb * 1000.0 / unescapeMs : 0.0);
    if (back != text) {
        std::printf("round trip FAILED\n");
        return 1;
    }
    std::printf("round trip: identical\n");
    return 0;
}
