#pragma once

// Translation of the program's texts from one language file that holds every shipped language.
//
// Texts are written in English in the code (tr(), QCoreApplication::translate, the .ui files)
// and looked up by (context, English text) in the language file. The dispatcher installs a
// translator for the active language into the application; Qt then sends
// QEvent::LanguageChange to every open window, which re-applies its texts. English needs no
// file: with language 1 active, or without the file, every window shows its own texts.
// Qt's own texts (the buttons of standard dialogs, context menus of edits) come from Qt's
// translations of the language ("qtbase_de.qm"), when the system has them.
//
// Language file format (UTF-8 text, one record per line; see docs/LanguageFile.md):
//
//   ZENTARO-LANGUAGE-FILE<TAB>1
//   # a comment
//   language<TAB>10<TAB>de<TAB>German          a language the file holds: number, code, name
//   context<TAB>TfrmZentaroDlgDatabaseNotExists  the following entries belong to this context
//   source<TAB>Database doesn't exists           an English text of the context
//   10<TAB>Datenbank existiert nicht             its translation into language 10
//
// Texts escape "\" as "\\", a line break as "\n" and a tab as "\t". Blank lines are ignored.

#include <QHash>
#include <QObject>
#include <QString>
#include <QVector>

#include <memory>

class QTranslator;

namespace text {

struct LanguageInfo
{
    int number = 0;  // 1-based, as the settings list them
    QString code;    // "en", "de", "zh_TW"...
    QString name;    // "English", "German"...
};

class LanguageFile
{
public:
    // Reads a file; false (and nothing loaded) when it is missing or malformed.
    bool load(const QString& path, QString* error = nullptr);
    bool parse(const QByteArray& content, QString* error = nullptr);
    void clear();

    // The translation, or a null text when the file has none.
    QString translate(int language, const QString& context, const QString& source) const;
    bool contains(int language, const QString& context, const QString& source) const;
    // The languages the file declares.
    const QVector<LanguageInfo>& languages() const { return m_languages; }
    int entryCount(int language) const;

    // Writes the content in the file format (used by tools that produce the file).
    QByteArray serialize() const;
    void insert(int language, const QString& context, const QString& source, const QString& text);
    void declareLanguage(const LanguageInfo& info);

private:
    static QString key(const QString& context, const QString& source);
    QVector<LanguageInfo> m_languages;
    QHash<int, QHash<QString, QString>> m_texts;
    QVector<QPair<QString, QString>> m_order;  // (context, source) in file order, for serialize
};

// Holds the language file and the active language; switching languages re-translates every
// open window. Language 1 is the program's own English.
class LanguageDispatcher : public QObject
{
    Q_OBJECT
public:
    explicit LanguageDispatcher(QObject* parent = nullptr);
    ~LanguageDispatcher() override;

    // The languages offered, in their numbering (the dispatcher starts with English alone).
    void setLanguages(const QVector<LanguageInfo>& languages);
    const QVector<LanguageInfo>& languages() const { return m_languages; }
    LanguageInfo language(int number) const;

    // Loads every language of the file; a missing or unreadable file leaves the dispatcher as
    // it was (English) and gives false, without raising anything.
    bool loadAllFromFile(const QString& path);
    // The file loaded last, or empty.
    QString fileName() const { return m_fileName; }
    const LanguageFile& file() const { return m_file; }

    int activeLanguage() const { return m_active; }
    // Makes a language active; unknown numbers and languages without texts show English.
    void setActiveLanguage(int number);

Q_SIGNALS:
    void activeLanguageChanged(int number);

private:
    void installTranslator();

    QVector<LanguageInfo> m_languages;
    LanguageFile m_file;
    QString m_fileName;
    int m_active = 1;
    std::unique_ptr<QTranslator> m_translator;
    std::unique_ptr<QTranslator> m_qtTranslator;
};

} // namespace text
