#pragma once

#include <QObject>
#include <QString>

namespace db {
class Database;
}
namespace ui {
class LanguageDispatcher;
class Localizer;
} // namespace ui

namespace frame {

/// The library's data module: `Database1` ("Data_Base"), the one path of every
/// query to the host's database; the language dispatcher; the component
/// pack's localizer. One instance from load to LibExit.
class TDataModule_Library : public QObject
{
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject *parent = nullptr);
    ~TDataModule_Library() override;

    db::Database *Database1;
    ui::LanguageDispatcher *siLangDispatcher_Main;
    ui::Localizer *cxLocalizer;

    /// Makes the company current in the session.
    void SetEmpresa(double codigo_empresa);
    /// The host's connection parameters as "name=value" lines (CR LF ended);
    /// deletes the host's session rows.
    QString ParametrosSessaoBDE();
    /// Binds Database1 to the host's connection `handle` and takes over the
    /// host's session parameters and language.
    void HandOver(quint32 handle);

    /// Prepares a session that Database1 opened by itself.
    void Database1AfterConnect();

    /// Where the translation file is looked for.
    static QString translationFilePath();

private:
    void DataModuleCreate();
};

/// The global instance (nullptr outside load .. LibExit).
extern TDataModule_Library *DataModule_Library;

} // namespace frame
