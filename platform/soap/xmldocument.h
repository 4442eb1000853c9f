#pragma once

#include <QString>

#include <memory>

namespace soap {

/// A parsed XML document carried as the content of an element. Data classes
/// hold it through a counted reference (XmlDocumentRef): the document lives
/// while any reference to it remains.
class XmlDocument
{
public:
    XmlDocument() = default;
    explicit XmlDocument(QString xml) : m_xml(std::move(xml)) {}

    const QString &xml() const { return m_xml; }
    void setXml(const QString &xml) { m_xml = xml; }

private:
    QString m_xml;
};

using XmlDocumentRef = std::shared_ptr<XmlDocument>;

} // namespace soap
