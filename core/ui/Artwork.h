#pragma once
// The pictures of the splash window, the control panels and the about box, drawn with QPainter so
// the program needs no image files.
#include <QPixmap>

namespace payments {

enum class Art {
    Bank,        // a bank building with columns
    Coins,       // a stack of coins
    Document,    // a payment document
    Transfer,    // two arrows: money moving between accounts
    UserAdd,     // a person with a plus sign
    UserEdit,    // a person with a pencil
    Key,         // a key: passwords
    Levels,      // three rising bars: levels
    Templates,   // stacked sheets
    Parameters,  // a gear
    Customers,   // two persons
    Forms,       // a form with boxes
    Database,    // a cylinder
    Lock,        // a padlock
};

QPixmap artwork(Art kind, int size);

}  // namespace payments
