#pragma once

// Creating collection database files and filling them from the seed data files beside the
// program ("Resource/DatabaseInfo.dat": countries and keywords with their names in the
// program's languages; "Resource/SampleData.dat": sample items).
//
// The routines here are logic only: they show nothing and ask nothing. The dialogs, the known
// database list and the quantity template of a new collection belong to CreateNewDatabase.

#include "data/ZentaroDataBaseScripts.h"
#include "platform/firebird/Firebird.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

// A new database file could not be made; nothing of it is left behind.
class DatabaseCreationError : public std::runtime_error
{
public:
    explicit DatabaseCreationError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The seed files beside the program.
QString SeedDataFolder();        // the program's folder + "/Resource"
QString DatabaseInfoFileName();  // ... "/Resource/DatabaseInfo.dat"
QString SampleDataFileName();    // ... "/Resource/SampleData.dat"

// Sections of DatabaseInfo.dat.
enum LookupType {
    ltNone = -1,
    ltCountry = 1,           // "COUNTRY": number|name -> CON_COUNTRY
    ltKeywords = 2,          // "KEYWORDS": number|name -> CON_KEYWORDS
    ltCountryLanguage = 3,   // "COUNTRY_LANGUAGE": language|number|name -> CON_COUNTRY_LANGUAGE
    ltKeywordsLanguage = 4,  // "KEYWORDS_LANGUAGE": language|number|name -> CON_KEYWORDS_LANGUAGE
};

// The section a decoded line starts (compared trimmed, exact case), or -1 for any other line.
int GetLookupTypeFromName(const QString& ALine);

// The insert statement for a decoded data line of a section (1 to 4). Names are decoded from
// their escaped form and enter as quoted literals. A line that cannot give a valid row (a
// unique number that is not a decimal integer, too few fields) gives the empty text.
QString BuildLookupInsertSQL(const QString& ALine, int AType);

// Splits a seed line at every separator; a field that begins with a double quote runs to the
// next single double quote (two double quotes inside stand for one).
QStringList SplitSeedFields(const QString& text, QChar separator);

// DatabaseInfo.dat line decoding: Base64 over the seed files' own alphabet, one character per byte.
QString DecodeSeedLine(const QByteArray& line);

enum class LookupSeedScope {
    AllSections,    // a new database: countries, keywords and their names in every language
    LanguagesOnly,  // only COUNTRY_LANGUAGE and KEYWORDS_LANGUAGE
};

struct LookupSeedScript
{
    QStringList statements;                  // one insert per accepted data line, in file order
    QVector<fb::ScriptFailure> badLines;     // data lines that gave no statement (index: line number, 0-based)
};

// Reads the seed file line by line into insert statements. Throws DatabaseCreationError when
// the file cannot be read.
LookupSeedScript BuildLookupSeedScript(const QString& seedFile, LookupSeedScope scope = LookupSeedScope::AllSections);

// Runs the seed statements on the database in one transaction: a statement that fails is
// undone on its own and skipped, the rest run and are committed together. The bad lines of the
// file come first in the result's failures (then the failed statements, index = statement).
fb::ScriptResult RunLookupSeedScript(fb::Attachment& att, const QString& seedFile,
                                     LookupSeedScope scope = LookupSeedScope::AllSections);

// Inserts the sample items of fileName into the database, with their keyword and status links
// and pictures, in one transaction. Does nothing when the attachment is closed or the file
// does not exist. Returns the number of items inserted. Throws DatabaseCreationError when the
// database refuses a row (nothing of the samples is kept then).
int ImportSampleData(fb::Attachment& AConnection, const QString& fileName = SampleDataFileName());

// Creates the database file at params.database and runs the script in it, one statement after
// the other. At the first failed statement the half-built file is removed and
// DatabaseCreationError thrown with the engine's message. Also throws when the file exists.
std::unique_ptr<fb::Attachment> CreateDatabaseWithScript(const fb::ConnectParams& params, const QString& script);

// A new database at schema version facts.databaseVersion: the file, its objects, its first rows.
std::unique_ptr<fb::Attachment> CreateDatabaseSchema(const fb::ConnectParams& params, const NewDatabaseFacts& facts);

struct CreateDatabaseOptions
{
    QString user = QStringLiteral("SYSDBA");
    QString password;             // the database password setting
    NewDatabaseFacts facts;       // NewDatabaseFacts::make() for a real collection
    QString lookupSeedFile;       // DatabaseInfo.dat; empty: no lookup rows
    QString sampleFile;           // SampleData.dat; empty: no sample items
};

struct CreateDatabaseResult
{
    fb::ScriptResult lookup;      // the seed lookup script: skipped lines and statements
    int sampleItems = 0;
};

// The creation core: the schema script, then the lookup rows from the seed file, then the
// sample items; the file is closed at the end. Throws DatabaseCreationError (and fb::Error
// from the sample import's queries).
CreateDatabaseResult CreateDatabaseFile(const QString& path, const CreateDatabaseOptions& options);
