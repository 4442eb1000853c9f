#pragma once

#include <dirf/dirfdeclaration.h>

#include <QString>

#include <span>
#include <variant>

namespace db {
class Query;
}

namespace dirf {

/// Where a field's value lives in the declaration.
using DeclarationMember = std::variant<double DirfDeclaration::*, int DirfDeclaration::*, QString DirfDeclaration::*,
                                       EnteredDate DirfDeclaration::*>;

/// One field of the declaration, described once for everything that fills
/// or reads it: the batch mode sets it by its name, the DIRF form reads it
/// from its control, the generator binds it to its statement parameter.
struct DeclarationFieldDescription {
    /// The field's name, also the batch mode's option (Name=value).
    const char *name;
    DeclarationMember member;
    /// The statement parameter the generator binds it to, or nullptr.
    const char *parameter;
    /// The object name of the form's control for a legal entity (a control
    /// of the parameter panel serves both person types), or nullptr when
    /// the form finds the value otherwise.
    const char *legalEntityControl;
    /// The same for a natural person.
    const char *naturalPersonControl;
    /// A year: at most the four digits the header record keeps, and not 0.
    bool year = false;
};

/// Every field of the declaration, in the generator's order.
std::span<const DeclarationFieldDescription> declarationFields();

/// The field named `name` (exact case), or nullptr.
const DeclarationFieldDescription *findDeclarationField(QStringView name);

/// Sets `field` of `declaration` from `text` as the batch mode gives it:
/// numbers whole, dates as yyyy-MM-dd or dd/MM/yyyy, empty for no date.
/// False when the text is no value of the field's kind.
bool setFieldFromText(DirfDeclaration &declaration, const DeclarationFieldDescription &field, const QString &text);

/// Binds every field whose parameter occurs in `query`'s statement.
void bindDeclaration(db::Query &query, const DirfDeclaration &declaration);

} // namespace dirf
