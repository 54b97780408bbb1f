#pragma once

// For the tests of a window's texts: the shipped language file, and a translator that records
// every (context, text) a window asks for in the contexts given, so a test can check that each
// one has its translation.
//
//   LanguageTextsRecorder recorder({"TfrmZentaroX"});
//   QCoreApplication::installTranslator(&recorder);
//   { TfrmZentaroX window; }
//   QCoreApplication::removeTranslator(&recorder);
//   for (const auto& [context, source] : recorder.asked) ... file.contains(10, context, source) ...

#include <QByteArray>
#include <QDir>
#include <QPair>
#include <QSet>
#include <QString>
#include <QTranslator>

#include <initializer_list>
#include <vector>

// Only for test programs, which define ZENTARO_TEST_SOURCE_DIR (their folder in the source tree).
inline QString ShippedLanguageFile()
{
    return QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath(QStringLiteral("../../translations/zentaro.sil"));
}

class LanguageTextsRecorder : public QTranslator
{
public:
    // AContexts: the contexts recorded; one ending in '*' stands for every context it begins.
    explicit LanguageTextsRecorder(std::initializer_list<const char*> AContexts)
    {
        for (const char* context : AContexts)
            m_contexts.emplace_back(context);
    }

    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (!context || !source)
            return QString();
        const QByteArray c(context);
        for (const QByteArray& wanted : m_contexts)
            if (wanted.endsWith('*') ? c.startsWith(wanted.chopped(1)) : c == wanted) {
                asked.insert({QString::fromLatin1(c), QString::fromUtf8(source)});
                break;
            }
        return QString();
    }
    bool isEmpty() const override { return false; }

    mutable QSet<QPair<QString, QString>> asked;

private:
    std::vector<QByteArray> m_contexts;
};
