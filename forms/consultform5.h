#pragma once

#include <forms/singleform5.h>

#include <QStringList>

namespace ui {
class DBGridColumn;
}

namespace forms {

/// The base of the consultation forms: the search button and the re-sort of
/// a data-aware grid by a click on a column title.
class TF_Consult_Form5 : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget *parent = nullptr);
    ~TF_Consult_Form5() override;

    QWidget *ToolButton1;
    ui::ToolButton *B_Localiza;
    ui::ToolButton *b_detalhe;
    ui::ToolButton *b_imprime;
    ui::ToolButton *b_grafico;

    /// Takes the focus away from every control, so that a pending edit is
    /// posted before a descendant's search goes on.
    virtual void B_LocalizaClick();
    /// Re-sorts the query behind `Column`'s grid by the column's field and
    /// reopens it. Meant as a grid's title-click handler.
    void CliqueTitulo(ui::DBGridColumn &Column);

    /// `sql` with its ordering replaced by the ascending order of
    /// `fieldName`: everything before the last ORDER BY marker (not counting
    /// the first line) is kept; without a marker a WHERE marker is added.
    static QStringList sqlOrderedBy(QStringList sql, const QString &fieldName);
};

} // namespace forms
