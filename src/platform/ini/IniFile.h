#pragma once

// Ini files in the Windows layout, read and written by our own code so that section names,
// key names and values stay exactly as the program writes them (QSettings rewrites them).
//
// Layout and look-up rules:
//   - "[Name]" starts a section; the name is the text between "[" and the last "]", trimmed.
//   - "key=value" lines: the key is the text before the first "=", the value the text after it,
//     both trimmed of blanks and control characters; otherwise the value is raw text (no quotes
//     are removed, no escapes are read).
//   - Lines starting with ";" are comments: kept in place when the file is written again, never
//     returned as keys. A line without "=" is a key with an empty value (written back as "key=").
//   - Section and key look-up ignores letter case; the first section or key of a name wins.
//   - Sections keep their file order; a new section goes to the end of the file, a new key to
//     the end of its section.
//   - Lines before the first section are kept when the file is written, but belong to no section.
//   - Files are UTF-8 (a byte-order mark is accepted and kept); line ends CR LF or LF are read,
//     and the file is written with the line end it was read with (LF for a new file).
//
// The file is read when the object is made. Changes stay in memory until updateFile(), which
// writes a temporary file and renames it over the old one, so a crash never leaves a half-written
// file. With autoSave on (the default) the destructor writes pending changes too.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class IniFile
{
public:
    explicit IniFile(const QString& fileName);
    ~IniFile();

    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    QString fileName() const { return m_fileName; }

    // Whether the destructor writes pending changes (default true).
    void setAutoSave(bool on) { m_autoSave = on; }
    bool isModified() const { return m_modified; }

    // Reads the file again, dropping unsaved changes. A missing file gives an empty ini.
    void reload();
    // Writes the file atomically when something changed (or always with force); false on failure.
    bool updateFile(bool force = false);
    // Removes every section (kept in memory until updateFile).
    void clear();

    QString readString(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
    // Decimal, or hexadecimal with "0x" or "$"; the default for an absent or malformed value.
    int readInteger(const QString& section, const QString& key, int defaultValue = 0) const;
    // An integer value other than 0 is true; absent or malformed values give the default.
    bool readBool(const QString& section, const QString& key, bool defaultValue = false) const;
    // "." or "," as decimal separator; the default for an absent or malformed value.
    double readFloat(const QString& section, const QString& key, double defaultValue = 0.0) const;

    // Key names must be non-empty and hold neither "=" nor a line break nor start with ";" or "["
    // (std::invalid_argument otherwise), section names no line break. Line breaks in values
    // become blanks: a value is one line.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);  // "1" or "0"
    void writeFloat(const QString& section, const QString& key, double value);  // "." separator, shortest exact form

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;
    QList<QPair<QString, QString>> values(const QString& section) const;

    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);

    // Reads the key from the sections prefix + first, prefix + (first + 1), ... and stops at the
    // first section that lacks the key (or does not exist). "Database1", "Database2", ...
    QStringList readNumberedSections(const QString& prefix, const QString& key, int first = 1) const;

private:
    struct Line
    {
        QString key;     // the key, or the whole raw text of a comment or blank line
        QString value;
        bool isKey = true;
    };
    struct Section
    {
        QString name;
        QString tail;   // the text after the closing "]" (a comment), kept as it was
        QList<Line> lines;
    };

    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    Section& sectionForWrite(const QString& name);
    static const Line* findKey(const Section& s, const QString& key);
    static Line* findKey(Section& s, const QString& key);
    void parse(const QString& text);
    QString compose() const;

    QString m_fileName;
    Section m_preamble;          // lines before the first section
    QList<Section> m_sections;
    QString m_lineEnd = QStringLiteral("\n");
    bool m_bom = false;
    bool m_modified = false;
    bool m_autoSave = true;
};
