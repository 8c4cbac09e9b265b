#pragma once

#include "VCard.h"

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

// Files the cards as contacts of `client`, all in one transaction: a card
// whose name the client already has (or an earlier card of the file had) is
// skipped, and so is one with text longer than its column, rather than cut.
// Throws data::Error when the database refuses; then nothing is added.
ContactImport importContactCards(data::Connection &connection, const QString &client,
                                 const QList<ContactCard> &cards);
