#include "framework/HvxQAPI.h"

#include "framework/HvxFunctions.h"

namespace {

// The trimmed text split at the delimiter: nothing for an empty text, otherwise every piece
// between delimiters, also empty ones.
void splitStrict(const QString& text, QStringList& list, QChar delimiter)
{
    list.clear();
    const QString trimmed = TrimText(text);
    if (trimmed.isEmpty())
        return;
    list = trimmed.split(delimiter, Qt::KeepEmptyParts);
}

} // namespace

void ParseQAPIList(const QString& AText, QStringList& AList)
{
    QString s = AText;
    s.replace(QStringLiteral("];["), QStringLiteral(";"));
    s.remove(QStringLiteral("|[["));
    s.remove(QStringLiteral("];]|"));
    s.remove(QStringLiteral("[["));
    s.remove(QStringLiteral("]]"));
    splitStrict(s, AList, QLatin1Char(';'));
}

bool IsQAPIListReply(const QString& AText)
{
    const QString trimmed = TrimText(AText);
    return trimmed.size() >= 4 && trimmed.startsWith(QLatin1String("[[")) && trimmed.endsWith(QLatin1String("]]"));
}

void SplitToList(const QString& AText, QStringList& AList, QChar ADelimiter)
{
    splitStrict(AText, AList, ADelimiter);
}

QString GetLanguageCode(int ALanguage)
{
    switch (ALanguage) {
    case 2: return QStringLiteral("sl");
    case 3: return QStringLiteral("es");
    case 4: return QStringLiteral("pt");
    case 5: return QStringLiteral("fr");
    case 8: return QStringLiteral("it");
    case 9: return QStringLiteral("pl");
    case 10: return QStringLiteral("de");
    case 11: return QStringLiteral("ar");
    case 12: return QStringLiteral("zt");
    case 13: return QStringLiteral("nl");
    case 14: return QStringLiteral("ru");
    case 15: return QStringLiteral("bg");
    default: return QStringLiteral("en");  // English, Croatian, Serbian and anything else
    }
}
