/*
 * Reads a language file into one hash of texts per language and serves it to Qt through an
 * installed translator. LanguageFile::parse fills the hashes, LanguageDispatcher keeps the result
 * in m_file, and FileTranslator looks texts up there by a key joined from context and source text.
 * The translator holds a reference to m_file, not a copy, so it has to be taken out before the
 * file is replaced. Both a new file and a new active language end in installTranslator, which
 * swaps the translators in the application.
 */
#include "platform/text/Translation.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

namespace text {

namespace {

const char kHeader[] = "ZENTARO-LANGUAGE-FILE";
// Keeps the two halves of a key apart: without it, context "Ab" with source "c" and context "A"
// with source "bc" would both give "Abc".
const QChar kKeySeparator(0x1F);

// Takes a backslash and the character after it as one pair, so an escaped backslash followed by
// "n" gives a backslash and an "n", not a line break. An unknown pair loses its backslash, and a
// single backslash at the very end is kept.
QString unescape(QStringView s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == u'\\' && i + 1 < s.size()) {
            const QChar n = s.at(++i);
            if (n == u'n')
                out += u'\n';
            else if (n == u't')
                out += u'\t';
            else
                out += n;
        } else {
            out += c;
        }
    }
    return out;
}

// Keeps a text on one line, as parse splits on line breaks before it unescapes. Carriage returns
// are dropped, so a text with CR LF comes back with LF alone.
QString escape(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else if (c != u'\r')
            out += c;
    }
    return out;
}

class FileTranslator : public QTranslator
{
public:
    FileTranslator(const LanguageFile& file, int language) : m_file(file), m_language(language) {}

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        // A null result makes Qt ask the next installed translator and, in the end, show the
        // source text.
        if (!context || !sourceText)
            return QString();
        return m_file.translate(m_language, QString::fromUtf8(context), QString::fromUtf8(sourceText));
    }
    // Nothing is loaded through QTranslator::load here, so the base class would report itself
    // empty, and Qt sends no LanguageChange when an empty translator is installed.
    bool isEmpty() const override { return false; }

private:
    const LanguageFile& m_file;
    int m_language;
};

} // namespace

// ---- LanguageFile -----------------------------------------------------------------------

QString LanguageFile::key(const QString& context, const QString& source)
{
    return context + kKeySeparator + source;
}

void LanguageFile::clear()
{
    m_languages.clear();
    m_texts.clear();
    m_order.clear();
}

bool LanguageFile::load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return parse(file.readAll(), error);
}

// Works on a local LanguageFile and moves it into this object as the last step, so a failure at
// any line leaves the present content as it was. Line numbers in errors count from 1.
bool LanguageFile::parse(const QByteArray& content, QString* error)
{
    LanguageFile loaded;
    const QStringList lines = QString::fromUtf8(content).split(u'\n');
    QString context;
    QString source;
    bool haveSource = false;
    bool headerSeen = false;
    auto fail = [&](int lineNo, const QString& why) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(lineNo).arg(why);
        return false;
    };
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Only a "#" in the first column starts a comment. A translation that begins with "#" is
        // not affected, because its line starts with the language number.
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const int tab = line.indexOf(u'\t');
        const QString tag = tab < 0 ? line : line.left(tab);
        const QStringView rest = tab < 0 ? QStringView() : QStringView(line).mid(tab + 1);
        // The first line that is neither blank nor a comment must carry the header tag; what
        // follows the tab on it is not checked.
        if (!headerSeen) {
            if (tag != QLatin1String(kHeader))
                return fail(i + 1, QStringLiteral("not a language file"));
            headerSeen = true;
            continue;
        }
        if (tag == QLatin1String("language")) {
            const QStringList parts = rest.toString().split(u'\t');
            bool ok = false;
            LanguageInfo info;
            // With "10<TAB>de<TAB>German" the parts are number 10, code "de" and name "German".
            // value(0) gives an empty text when the field is missing, which fails in toInt; fields
            // after the third are ignored.
            info.number = parts.value(0).toInt(&ok);
            if (!ok || info.number < 1 || parts.size() < 3)
                return fail(i + 1, QStringLiteral("bad language line"));
            info.code = parts.at(1);
            info.name = unescape(parts.at(2));
            loaded.declareLanguage(info);
        } else if (tag == QLatin1String("context")) {
            context = unescape(rest);
            // A new context needs its own source line first; otherwise a translation line right
            // after it would be stored under the new context with the previous source.
            haveSource = false;
        } else if (tag == QLatin1String("source")) {
            if (context.isEmpty())
                return fail(i + 1, QStringLiteral("text outside a context"));
            source = unescape(rest);
            haveSource = true;
            // The source is recorded even when no translation follows, so serialize writes it
            // again.
            loaded.m_order.append({context, source});
        } else {
            // Any other tag has to be a language number. The number need not be declared by a
            // language line: its texts are stored and found all the same, but serialize writes
            // declared languages only.
            bool ok = false;
            const int language = tag.toInt(&ok);
            if (!ok || language < 1 || !haveSource)
                return fail(i + 1, QStringLiteral("unexpected line"));
            const QString text = unescape(rest);
            // An empty translation counts as missing, so the lookup gives a null text and the
            // English one is shown instead of a blank.
            if (!text.isEmpty())
                loaded.m_texts[language].insert(key(context, source), text);
        }
    }
    if (!headerSeen)
        return fail(1, QStringLiteral("empty file"));
    *this = std::move(loaded);
    return true;
}

QString LanguageFile::translate(int language, const QString& context, const QString& source) const
{
    const auto it = m_texts.constFind(language);
    if (it == m_texts.constEnd())
        return QString();
    return it->value(key(context, source));
}

bool LanguageFile::contains(int language, const QString& context, const QString& source) const
{
    const auto it = m_texts.constFind(language);
    return it != m_texts.constEnd() && it->contains(key(context, source));
}

int LanguageFile::entryCount(int language) const
{
    return m_texts.value(language).size();
}

// Numbers stay unique: a second declaration of a number replaces the first and keeps its place in
// the list.
void LanguageFile::declareLanguage(const LanguageInfo& info)
{
    for (LanguageInfo& l : m_languages)
        if (l.number == info.number) {
            l = info;
            return;
        }
    m_languages.append(info);
}

void LanguageFile::insert(int language, const QString& context, const QString& source, const QString& text)
{
    const QString k = key(context, source);
    bool known = false;
    // Every key in m_texts also has its entry in m_order, so a hit in one of the hashes saves the
    // linear search through m_order. That search is still needed for sources which have no text in
    // any language yet.
    for (const auto& texts : std::as_const(m_texts))
        if (texts.contains(k)) {
            known = true;
            break;
        }
    if (!known && !m_order.contains({context, source}))
        m_order.append({context, source});
    m_texts[language].insert(k, text);
}

// Writes a context line whenever the context differs from the entry before. An entry added later
// to an earlier context therefore repeats that context line, which parse accepts. Comments of a
// loaded file are not kept.
QByteArray LanguageFile::serialize() const
{
    QString out = QLatin1String(kHeader) + QLatin1String("\t1\n");
    // Code and name go into one arg call, so a "%" sequence inside the code is not taken for a
    // placeholder.
    for (const LanguageInfo& l : m_languages)
        out += QStringLiteral("language\t%1\t%2\t%3\n").arg(l.number).arg(l.code, escape(l.name));
    QString context;
    for (const auto& [ctx, source] : m_order) {
        if (ctx != context) {
            context = ctx;
            out += QLatin1String("\ncontext\t") + escape(ctx) + u'\n';
        }
        out += QLatin1String("source\t") + escape(source) + u'\n';
        for (const LanguageInfo& l : m_languages) {
            const QString t = translate(l.number, ctx, source);
            if (!t.isEmpty())
                out += QString::number(l.number) + u'\t' + escape(t) + u'\n';
        }
    }
    return out.toUtf8();
}

// ---- LanguageDispatcher -----------------------------------------------------------------

LanguageDispatcher::LanguageDispatcher(QObject* parent) : QObject(parent)
{
    m_languages = {LanguageInfo{1, QStringLiteral("en"), QStringLiteral("English")}};
}

// The translators are taken out of the application while they still exist. Without an application
// object there is nothing to remove them from. The members then die in reverse order, the
// translator before the m_file it refers to.
LanguageDispatcher::~LanguageDispatcher()
{
    if (!QCoreApplication::instance())
        return;
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    if (m_qtTranslator)
        QCoreApplication::removeTranslator(m_qtTranslator.get());
}

void LanguageDispatcher::setLanguages(const QVector<LanguageInfo>& languages)
{
    m_languages = languages;
}

// The offered list wins over the file's declarations. An unknown number gives number 0 with an
// empty code, for which installTranslator loads no Qt texts.
LanguageInfo LanguageDispatcher::language(int number) const
{
    for (const LanguageInfo& l : m_languages)
        if (l.number == number)
            return l;
    for (const LanguageInfo& l : m_file.languages())
        if (l.number == number)
            return l;
    return LanguageInfo{};
}

bool LanguageDispatcher::loadAllFromFile(const QString& path)
{
    // Loaded into a local first, so a failure touches neither the texts nor the installed
    // translators.
    LanguageFile file;
    if (path.isEmpty() || !QFile::exists(path) || !file.load(path))
        return false;
    if (m_translator) {
        // The translator reads m_file: take it out while the texts change.
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    m_file = std::move(file);
    m_fileName = path;
    installTranslator();
    return true;
}

// The number is kept even when the language has no texts, so activeLanguage returns it while
// English shows. The signal comes after the swap, so a slot that calls tr() already gets the new
// language.
void LanguageDispatcher::setActiveLanguage(int number)
{
    if (number == m_active)
        return;
    m_active = number;
    installTranslator();
    Q_EMIT activeLanguageChanged(number);
}

// The old translators are moved into locals, which keeps them alive until they have been removed
// below. For language 1, or one without texts, nothing new is installed and only the removal
// happens.
void LanguageDispatcher::installTranslator()
{
    std::unique_ptr<QTranslator> old = std::move(m_translator);
    std::unique_ptr<QTranslator> oldQt = std::move(m_qtTranslator);
    if (m_active != 1 && m_file.entryCount(m_active) > 0) {
        // Qt's own texts first, so that the program's texts win where both have one.
        const QString code = language(m_active).code;
        // Language 10 with code "de" asks for "qtbase_de". When that is not found, the object is
        // dropped and the program's own texts are installed alone.
        auto qt = std::make_unique<QTranslator>();
        if (!code.isEmpty()
            && qt->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            m_qtTranslator = std::move(qt);
            QCoreApplication::installTranslator(m_qtTranslator.get());
        }
        // Qt searches the translator installed last first, hence the order of these two
        // installations.
        m_translator = std::make_unique<FileTranslator>(m_file, m_active);
        QCoreApplication::installTranslator(m_translator.get());
    }
    if (old)
        QCoreApplication::removeTranslator(old.get());
    if (oldQt)
        QCoreApplication::removeTranslator(oldQt.get());
}

} // namespace text
