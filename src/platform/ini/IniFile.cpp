/*
 * Keeps an ini file in memory as ordered sections of ordered lines, with comments and blank lines
 * held as text, so that a read and a later write preserve them in place. reload() takes the bytes
 * off the disk and decodes them, and parse() builds the model. The read and write methods reach it
 * through findSection() and findKey(), and compose() turns it back into text for updateFile().
 * Edits set m_modified, which decides whether updateFile() and the destructor write at all. Names
 * are trimmed before they are stored or compared, so sameName() only has to ignore case.
 */
#include "platform/ini/IniFile.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>

#include <stdexcept>

namespace {

// Blanks and control characters, as the Windows profile routines trim them, and a byte-order
// mark that is not at the start of the file (two files joined).
bool isTrimChar(QChar c) { return c.unicode() <= 0x20 || c.unicode() == 0xFEFF; }

// The text of a file: UTF-8, or else (an ini saved by an editor in a Windows code page)
// Windows-1252.
QString decodeFileText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder runs when its result is converted to a QString, so the error flag below is
    // meaningful only after this line.
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        const quint8 u = static_cast<quint8>(b);
        // Outside 0x80 to 0x9F the byte value is the code point itself, so 0xE9 becomes U+00E9;
        // inside it the table is indexed from 0x80, so 0x85 takes high[5].
        out += QChar(u >= 0x80 && u < 0xA0 ? high[u - 0x80] : char16_t(u));
    }
    return out;
}

QString trimmed(QStringView s)
{
    // The kept text is the half-open range b to e. Text made only of trimmed characters ends with
    // b equal to e and gives an empty string.
    qsizetype b = 0, e = s.size();
    while (b < e && isTrimChar(s[b]))
        ++b;
    while (e > b && isTrimChar(s[e - 1]))
        --e;
    return s.mid(b, e - b).toString();
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

void checkKey(const QString& key)
{
    // The trimmed name is tested because that is what gets stored. A refused name would read back
    // as something else: "a=b" as key "a", ";a" as a comment, "[a]" as a section.
    const QString k = trimmed(key);
    if (k.isEmpty() || k.contains(QLatin1Char('=')) || k.contains(QLatin1Char('\n')) || k.contains(QLatin1Char('\r'))
        || k.startsWith(QLatin1Char(';')) || k.startsWith(QLatin1Char('[')) || k.startsWith(QChar(0xFEFF)))
        throw std::invalid_argument("invalid ini key name: " + key.toStdString());
}

void checkSection(const QString& section)
{
    // "]" may stand inside a name: a section line ends at its last "]".
    if (section.contains(QLatin1Char('\n')) || section.contains(QLatin1Char('\r')))
        throw std::invalid_argument("invalid ini section name: " + section.toStdString());
}

QString oneLine(const QString& value)
{
    QString v = value;
    // The pair goes first so that it becomes one blank: "a\r\nb" gives "a b", where replacing the
    // single characters first would give two.
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

} // namespace

IniFile::IniFile(const QString& fileName)
    : m_fileName(fileName)
{
    reload();
}

IniFile::~IniFile()
{
    // The result is dropped here, so a caller that must know whether the write succeeded calls
    // updateFile() itself beforehand.
    if (m_autoSave && m_modified)
        updateFile();
}

void IniFile::reload()
{
    // Everything read from the old file is reset before the open, so a file that cannot be opened
    // leaves an empty ini with default line ends, not a mix with earlier content.
    m_preamble = Section();
    m_sections.clear();
    m_modified = false;
    m_bom = false;
    m_lineEnd = QStringLiteral("\n");
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = f.readAll();
    // The mark is cut off before decoding so that it cannot become part of the first line; m_bom
    // makes updateFile() put it back.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_bom = true;
        bytes.remove(0, 3);
    }
    const QString text = decodeFileText(bytes);
    // One CR LF anywhere decides for the whole file, so a file with mixed line ends is written
    // back with CR LF throughout.
    if (text.contains(QLatin1String("\r\n")))
        m_lineEnd = QStringLiteral("\r\n");
    parse(text);
}

void IniFile::parse(const QString& text)
{
    // Lines go to the section opened last, or to the preamble until there is one. parse() only
    // adds to the model, so reload() has to empty it first.
    Section* current = &m_preamble;
    // A line ends at CR LF, LF or a lone CR.
    QList<QStringView> rawLines;
    {
        // The collected lines are views into text, not copies, and stay valid because text
        // outlives the loop below.
        const QStringView all(text);
        qsizetype start = 0;
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (all[i] != QLatin1Char('\n') && all[i] != QLatin1Char('\r'))
                continue;
            rawLines.append(all.mid(start, i - start));
            // Steps over the LF of a CR LF pair, which would otherwise count as an extra empty
            // line.
            if (all[i] == QLatin1Char('\r') && i + 1 < all.size() && all[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
        // The piece after a final line break is no line of its own.
        if (start < all.size())
            rawLines.append(all.mid(start));
    }
    for (qsizetype i = 0; i < rawLines.size(); ++i) {
        const QStringView raw = rawLines[i];
        const QString line = trimmed(raw);
        if (line.startsWith(QLatin1Char('['))) {
            // "[a[1]] note" has its last "]" at index 5, which gives the name "a[1]" and the tail
            // " note". Without a "]" the result is -1 and the line falls through to be kept as
            // text.
            const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
            if (close > 0) {
                Section s;
                s.name = trimmed(QStringView(line).mid(1, close - 1));
                s.tail = line.mid(close + 1);
                m_sections.append(s);
                // Appending may move the list's elements, so the pointer is taken again after each
                // append and the old one is not used any more.
                current = &m_sections.last();
                continue;
            }
        }
        Line l;
        // A line that opens like a section but is none is kept as text: no key can begin with "[".
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('['))) {
            l.isKey = false;
            l.key = raw.toString();
        } else {
            // Only the first "=" separates: "a=b=c" gives the key "a" and the value "b=c".
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq < 0) {
                l.key = line;
            } else {
                l.key = trimmed(QStringView(line).left(eq));
                l.value = trimmed(QStringView(line).mid(eq + 1));
            }
            if (l.key.isEmpty()) {   // "=value": nothing can find it; keep the text as it was
                l.isKey = false;
                l.key = raw.toString();
            }
        }
        current->lines.append(l);
    }
}

QString IniFile::compose() const
{
    QString out;
    auto writeLines = [&](const Section& s) {
        for (const Line& l : s.lines) {
            // Key lines are rebuilt from their trimmed parts, so "a = b" is written as "a=b"; text
            // lines come out exactly as they were read.
            if (l.isKey)
                out += l.key + QLatin1Char('=') + l.value;
            else
                out += l.key;
            out += m_lineEnd;
        }
    };
    writeLines(m_preamble);
    for (const Section& s : m_sections) {
        // A blank line between sections, unless the previous section ends with one already.
        if (!out.isEmpty() && !out.endsWith(m_lineEnd + m_lineEnd))
            out += m_lineEnd;
        out += QLatin1Char('[') + s.name + QLatin1Char(']') + s.tail + m_lineEnd;
        writeLines(s);
    }
    return out;
}

bool IniFile::updateFile(bool force)
{
    if (!m_modified && !force)
        return true;
    // QSaveFile collects the output in a temporary file and replaces the target in commit().
    // Leaving before that keeps the old file, and an earlier write error makes commit() fail.
    QSaveFile f(m_fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (m_bom)
        f.write("\xEF\xBB\xBF");
    f.write(compose().toUtf8());
    if (!f.commit())
        return false;
    // Cleared only after a successful commit, so that a failed save stays pending and can be tried
    // again, at the latest by the destructor.
    m_modified = false;
    return true;
}

void IniFile::clear()
{
    // The preamble is kept, so without sections there is nothing to remove and no reason to mark
    // the file as changed.
    if (m_sections.isEmpty())
        return;
    m_sections.clear();
    m_modified = true;
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    const QString n = trimmed(name);
    for (const Section& s : m_sections)
        if (sameName(s.name, n))
            return &s;
    return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& name)
{
    // The const search does not detach the list, so writing through this pointer bypasses Qt's
    // copy-on-write. That holds as long as no copy of m_sections shares its data; the public
    // methods hand out only names and values.
    return const_cast<Section*>(static_cast<const IniFile*>(this)->findSection(name));
}

// Finds the section or appends an empty one. The reference is good only until m_sections changes
// again. m_modified is left to writeString(), which inserts a key into a new section and so always
// gets as far as setting it.
IniFile::Section& IniFile::sectionForWrite(const QString& name)
{
    checkSection(name);
    if (Section* s = findSection(name))
        return *s;
    Section s;
    s.name = trimmed(name);
    m_sections.append(s);
    return m_sections.last();
}

const IniFile::Line* IniFile::findKey(const Section& s, const QString& key)
{
    const QString k = trimmed(key);
    for (const Line& l : s.lines)
        if (l.isKey && sameName(l.key, k))
            return &l;
    return nullptr;
}

IniFile::Line* IniFile::findKey(Section& s, const QString& key)
{
    return const_cast<Line*>(findKey(static_cast<const Section&>(s), key));
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Section* s = findSection(section);
    if (!s)
        return defaultValue;
    const Line* l = findKey(*s, key);
    // A key that is present with an empty value returns the empty text, not the default.
    return l ? l->value : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const Section* s = findSection(section);
    const Line* l = s ? findKey(*s, key) : nullptr;
    if (!l)
        return defaultValue;
    QString v = l->value;
    int base = 10;
    bool negative = false;
    // The sign comes off before the prefix, so "-$10" and "-0x10" both give -16.
    if (v.startsWith(QLatin1Char('-'))) {
        negative = true;
        v.remove(0, 1);
    }
    if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        v.remove(0, 2);
        base = 16;
    } else if (v.startsWith(QLatin1Char('$'))) {
        v.remove(0, 1);
        base = 16;
    }
    if (v.isEmpty())
        return defaultValue;
    // Each character is checked here because toLongLong() would also take a second sign: "--5" has
    // "-5" left at this point and gives the default, as does "+5".
    for (QChar c : v) {
        const char16_t u = c.unicode();
        const bool digit = u >= '0' && u <= '9';
        const bool hex = digit || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
        if (base == 10 ? !digit : !hex)
            return defaultValue;
    }
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok, base);
    if (!ok)
        return defaultValue;
    const qlonglong r = negative ? -n : n;
    // Unsigned hexadecimal up to 32 bits is taken as a bit pattern. "$100000000" is one above
    // that, fails the range test below and gives the default; signed and decimal values also go
    // through that test.
    if (base == 16 && !negative && r <= 0xFFFFFFFFLL)
        return static_cast<int>(static_cast<quint32>(r));   // "$FFFFFFFF" is -1, as 32-bit hexadecimal
    if (r < INT_MIN || r > INT_MAX)
        return defaultValue;
    return static_cast<int>(r);
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    // The default passes through as 1 or 0. Text such as "true" is no integer, so it gives the
    // default and not true.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double IniFile::readFloat(const QString& section, const QString& key, double defaultValue) const
{
    const Section* s = findSection(section);
    const Line* l = s ? findKey(*s, key) : nullptr;
    if (!l)
        return defaultValue;
    QString v = l->value;
    // With both separators in use, "1.234,5" becomes "1.234.5", which does not parse and gives the
    // default.
    v.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = QLocale::c().toDouble(v, &ok);
    return ok ? d : defaultValue;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // Both names are checked before the model is touched, so an exception leaves it unchanged.
    checkKey(key);
    Section& s = sectionForWrite(section);
    // Values are stored as they are read back: trimmed, one line.
    const QString v = trimmed(oneLine(value));
    if (Line* l = findKey(s, key)) {
        // The comparison is with the normalised value, so writing what is already there does not
        // cause the file to be saved.
        if (l->value == v)
            return;
        l->value = v;
    } else {
        // After the last non-blank line, so that a blank line closing the section stays last.
        qsizetype at = s.lines.size();
        // With the lines "a=1", "b=2" and a blank one, at goes from 3 to 2 and the new key lands
        // before the blank. A comment stops the walk, so the key follows it.
        while (at > 0 && !s.lines[at - 1].isKey && trimmed(s.lines[at - 1].key).isEmpty())
            --at;
        Line added;
        added.key = trimmed(key);
        added.value = v;
        s.lines.insert(at, added);
    }
    m_modified = true;
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeFloat(const QString& section, const QString& key, double value)
{
    writeString(section, key, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

bool IniFile::sectionExists(const QString& section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    return s && findKey(*s, key);
}

QStringList IniFile::sections() const
{
    QStringList out;
    // Duplicate names are listed as often as they occur, although look-up by name reaches only the
    // first of them.
    for (const Section& s : m_sections)
        out << s.name;
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    if (const Section* s = findSection(section))
        for (const Line& l : s->lines)
            if (l.isKey)
                out << l.key;
    return out;
}

QList<QPair<QString, QString>> IniFile::values(const QString& section) const
{
    QList<QPair<QString, QString>> out;
    if (const Section* s = findSection(section))
        for (const Line& l : s->lines)
            if (l.isKey)
                out.append({l.key, l.value});
    return out;
}

void IniFile::eraseSection(const QString& section)
{
    // Every section of that name goes, so that no later duplicate takes its place.
    const QString n = trimmed(section);
    const auto removed = m_sections.removeIf([&](const Section& s) { return sameName(s.name, n); });
    if (removed > 0)
        m_modified = true;
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    Section* s = findSection(section);
    if (!s)
        return;
    const QString k = trimmed(key);
    for (qsizetype i = 0; i < s->lines.size(); ++i) {
        // Only the first match is removed; a later line with the same key then answers look-ups.
        if (s->lines[i].isKey && sameName(s->lines[i].key, k)) {
            s->lines.removeAt(i);
            m_modified = true;
            return;
        }
    }
}

QStringList IniFile::readNumberedSections(const QString& prefix, const QString& key, int first) const
{
    QStringList out;
    // Sections 1, 2 and 4 with first = 1 give two values, since the gap at 3 ends the loop. An
    // empty value counts as present and does not end it.
    for (int i = first;; ++i) {
        const Section* s = findSection(prefix + QString::number(i));
        const Line* l = s ? findKey(*s, key) : nullptr;
        if (!l)
            break;
        out << l->value;
    }
    return out;
}
