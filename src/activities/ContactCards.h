#pragma once

#include "VCard.h"

#include <memory>

namespace data {
class Connection;
class Dataset;
}

// The contact rows a dataset over LinkMan shows, in its order, as cards.
QList<ContactCard> contactCardsOf(data::Dataset &contacts);

struct ContactImport
{
    int added = 0;
    QStringList skipped; // one Chinese sentence per card left out, and why
};

// A card and the client it is to be filed under.
struct ClientContact
{
    QString client;
    ContactCard card;
};

// Files cards as contacts, many rows an INSERT: a card whose name the client
// already has (or an earlier card had) is skipped, and so is one with text
// longer than its column, rather than cut. Works inside the caller's
// transaction; throws data::Error.
class ContactFiler
{
public:
    explicit ContactFiler(data::Connection &connection);
    ~ContactFiler();
    ContactFiler(const ContactFiler &) = delete;
    ContactFiler &operator=(const ContactFiler &) = delete;

    // Reads the names the contacts of `clients` have, in a few queries for
    // many clients; a client not read here is read when its cards come.
    void readNames(const QStringList &clients);
    // Drops the names read: a client's are read again, as the database has
    // them then, when its cards come. Keeps a long import from holding the
    // names of every client it filed.
    void forgetNames();
    ContactImport file(const QString &client, const QList<ContactCard> &cards);
    // Cards of any clients, filed in their order.
    ContactImport file(const QList<ClientContact> &contacts);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Files the cards as contacts of `client`, all in one transaction: a card
// whose name the client already has (or an earlier card of the file had) is
// skipped, and so is one with text longer than its column, rather than cut.
// Throws data::Error when the database refuses; then nothing is added.
ContactImport importContactCards(data::Connection &connection, const QString &client,
                                 const QList<ContactCard> &cards);
