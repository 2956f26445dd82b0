#pragma once
#include <QList>
#include <QObject>

class QLineEdit;

// Address fields typed as one dotted address: a "." is never entered into a field; it moves on to the
// next field of the chain, whose text is selected so that typing replaces it (in the last field it
// does nothing).
class OctetChain final : public QObject {
public:
    OctetChain(const QList<QLineEdit *> &fields, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QLineEdit *> m_fields;
};
