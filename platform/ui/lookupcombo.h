#pragma once

#include <db/query.h>

#include <QComboBox>
#include <QPointer>
#include <QVariant>

#include <functional>

namespace ui {

/// A lookup combo box over a list query: it shows the list field of the
/// query's rows and keeps the key field of the chosen row as its key value.
/// Choosing a row, by the user or by setting the key value, makes it the
/// query's current row, and so does opening the list when a row has the key
/// value. The key value may hold a value that no row has: then nothing is
/// shown.
class DBLookupComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget *parent = nullptr);

    /// The list (not owned), its key field and the field shown. The rows are
    /// read each time the query opens.
    void setListSource(db::Query *query, const QString &keyField, const QString &listField);
    db::Query *listSource() const { return m_query; }

    QVariant keyValue() const { return m_keyValue; }
    void setKeyValue(const QVariant &value);
    /// The key value as an integer, 0 when it is null.
    qint64 keyValueAsInteger() const;

    /// Runs, through the dispatch point, when the drop-down list has closed
    /// and its choice (if any) has been taken.
    void setOnCloseUp(std::function<void()> handler) { m_onCloseUp = std::move(handler); }

    /// Runs, through the dispatch point, after the list opened and whenever
    /// the combo made another row the list's current one (the list's
    /// after-scroll).
    void setOnListScroll(std::function<void()> handler) { m_onListScroll = std::move(handler); }

    void hidePopup() override;

private:
    void reload();
    void choose(int index);
    int indexOfKey(const QVariant &value) const;

    QPointer<db::Query> m_query;
    QString m_keyField;
    QString m_listField;
    QVariant m_keyValue;
    bool m_loading = false;
    std::function<void()> m_onCloseUp;
    std::function<void()> m_onListScroll;
};

} // namespace ui
