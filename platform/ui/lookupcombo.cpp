/*
 * Fills a combo box from a query, one item per record in record order, so an item's index is also
 * the record number to seek. Choosing an item or setting the key moves the query to that record
 * and then calls the scroll handler. The key value is held apart from the list and outlasts a
 * reload.
 */
#include "lookupcombo.h"

#include <db/query.h>
#include <ui/application.h>
#include <ui/samekey.h>

#include <QTimer>

namespace ui {

DBLookupComboBox::DBLookupComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_loading && index >= 0)
            choose(index);
    });
}

void DBLookupComboBox::setListSource(db::Query *query, const QString &keyField, const QString &listField)
{
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    m_keyField = keyField;
    m_listField = listField;
    if (query) {
        connect(query, &db::Query::opened, this, &DBLookupComboBox::reload);
        connect(query, &db::Query::closed, this, &DBLookupComboBox::reload);
    }
    reload();
}

void DBLookupComboBox::reload()
{
    // Clearing and filling change the current index; without this flag those changes would reach
    // choose() and overwrite the key value.
    m_loading = true;
    clear();
    const bool active = m_query && m_query->isActive();
    if (active) {
        for (int i = 0, n = m_query->recordCount(); i < n; ++i) {
            m_query->seek(i);
            addItem(m_query->fieldByName(m_listField).asString(), m_query->fieldByName(m_keyField).value());
        }
        m_query->first();
    }
    const int index = indexOfKey(m_keyValue);
    setCurrentIndex(index);
    m_loading = false;
    if (index >= 0)
        m_query->seek(index);
    if (active && m_onListScroll)
        dispatch(m_onListScroll);
}

int DBLookupComboBox::indexOfKey(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return -1;
    for (int i = 0; i < count(); ++i) {
        if (sameKey(itemData(i), value))
            return i;
    }
    return -1;
}

void DBLookupComboBox::choose(int index)
{
    // An invalid or null key matches no item, so nothing is shown for it.
    m_keyValue = itemData(index);
    if (m_query && m_query->isActive()) {
        m_query->seek(index);
        if (m_onListScroll)
            dispatch(m_onListScroll);
    }
}

void DBLookupComboBox::setKeyValue(const QVariant &value)
{
    m_keyValue = value;
    const int index = indexOfKey(value);
    // The signal is muted and choose() called directly, so it runs exactly once, also when the
    // index stays the same. A key not in the list is kept, with no item shown.
    m_loading = true;
    setCurrentIndex(index);
    m_loading = false;
    if (index >= 0)
        choose(index);
}

qint64 DBLookupComboBox::keyValueAsInteger() const
{
    // Going through double drops a fraction: 12.7 gives 12.
    return m_keyValue.isNull() ? 0 : qint64(m_keyValue.toDouble());
}

void DBLookupComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // The list hides before the clicked row becomes current: the handler
    // runs once the choice has been taken.
    if (m_onCloseUp)
        QTimer::singleShot(0, this, [this] { dispatch(m_onCloseUp); });
}

} // namespace ui
