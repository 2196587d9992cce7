/*
 * Walks the accessibility tree of the main window and checks what a screen reader would find
 * there. WalkTree flattens the tree into a map keyed by name and reports unnamed, duplicate or
 * misparented interfaces on the way, so that its keys and size can be compared with the expected
 * controls. The later tests paint a board first and check that the names of cells and arrows
 * follow it.
 */
#include <QAccessible>
#include <QMap>
#include <functional>

#include "form1_fixture.h"

namespace windows {
namespace {

// Column 8, the leftmost, holds six pieces.
constexpr const char* kColumn8Full = "000000020000000100000002000000010000000200000001";

// Holds copies of what an interface reported during the walk, so the tests can compare them
// without keeping interface pointers.
struct Node {
    QAccessible::Role role;
    QString name;
    QString description;
    QString value;
    bool invisible;
};

// Every interface under the window, by name; fails on an interface without a name.
QMap<QString, Node> WalkTree(QAccessibleInterface* root) {
    QMap<QString, Node> found;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            if (child == nullptr) {
                // A missing child is recorded and skipped, so the rest of the tree is still
                // checked in the same run.
                ADD_FAILURE() << "child " << i << " of " << node->text(QAccessible::Name).toStdString()
                              << " missing";
                continue;
            }
            const QString name = child->text(QAccessible::Name);
            EXPECT_FALSE(name.isEmpty()) << "unnamed " << child->object()->metaObject()->className();
            // insert replaces an entry of the same name, so without this check a duplicate would
            // show only as a total that is one too low.
            EXPECT_FALSE(found.contains(name)) << "two controls named " << name.toStdString();
            EXPECT_EQ(child->parent()->object(), node->object()) << name.toStdString();
            found.insert(name, {child->role(), name, child->text(QAccessible::Description),
                                child->text(QAccessible::Value), child->state().invisible != 0});
            walk(child);
        }
    };
    // The root itself gets no entry: its name is checked apart and it is left out of the totals.
    walk(root);
    return found;
}

TEST_F(Form1Test, EveryControlHasAnItalianNameThatSaysWhatItIs) {
    // Set before the walk, because the label's accessible name carries its caption.
    form->Lblgioc.setCaption("Anna");
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(form.get());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(QAccessible::Name), "Il Gioco Del VORTELLO");
    const QMap<QString, Node> found = WalkTree(root);

    const struct {
        const char* name;
        QAccessible::Role role;
    } expected[] = {
        {"Tasto 1, colonna 8", QAccessible::Button},
        {"Tasto 4, colonna 5", QAccessible::Button},
        {"Tasto 8, colonna 1", QAccessible::Button},
        {"Riga 1, colonna 1: vuota", QAccessible::Graphic},
        {"Riga 6, colonna 8: vuota", QAccessible::Graphic},
        {"Riga 3, colonna 5: vuota", QAccessible::Graphic},
        {"Nuova partita", QAccessible::Button},
        {"Esci dal gioco", QAccessible::Button},
        {"Menu", QAccessible::Button},
        {"Facile", QAccessible::RadioButton},
        {"Medio", QAccessible::RadioButton},
        {"Difficile", QAccessible::RadioButton},
        {"Messaggi: Clicca Su Nuova", QAccessible::EditableText},
        {"Avviso della partita", QAccessible::StaticText},
        {"Conto alla rovescia: 0", QAccessible::StaticText},
        {"Nome del giocatore: Anna", QAccessible::StaticText},
        {"Nome dell'avversario: Computer", QAccessible::StaticText},
        {"Partite vinte dal giocatore: 0", QAccessible::StaticText},
        {"Partite vinte dal computer: 0", QAccessible::StaticText},
        {"Pedine del giocatore: rosse", QAccessible::Graphic},
        {"Pedine del computer: gialle", QAccessible::Graphic},
        {"Dialogo", QAccessible::StaticText},
        {"Difficoltà", QAccessible::StaticText},
        {"Annunci", QAccessible::StatusBar},
    };
    for (const auto& row : expected) {
        // Ends the test at the first missing name; looking it up in this const map would yield a
        // default Node and a misleading role failure.
        ASSERT_TRUE(found.contains(row.name)) << row.name;
        EXPECT_EQ(found[row.name].role, row.role) << row.name;
    }
    // 8 arrows, 48 cells, 3 buttons, 3 options, the message line, 6 named labels, 2 discs, 2 headings,
    // the status area that announcements show in.
    EXPECT_EQ(found.size(), 8 + 48 + 3 + 3 + 1 + 6 + 2 + 2 + 1);
    int cells = 0;
    for (const Node& node : found) {
        cells += node.name.startsWith("Riga ") ? 1 : 0;
    }
    EXPECT_EQ(cells, 48);
    EXPECT_EQ(found["Messaggi: Clicca Su Nuova"].value, "Clicca Su Nuova");
    // The label is invisible at this point yet stays in the tree, so it counts in the total above.
    EXPECT_TRUE(found["Avviso della partita"].invisible);
    EXPECT_TRUE(found["Tasto 1, colonna 8"].description.contains("Freccia 1 da sinistra"));
    EXPECT_TRUE(found["Nuova partita"].description.contains("Ctrl+N"));
}

TEST_F(Form1Test, CellsSayTheirContentAsTheBoardIsPainted) {
    // Cell (1, 1) red, (4, 1) and (8, 1) yellow.
    form->PaintBoard(Parse("100200020000000000000000000000000000000000000000"));
    // The string starts with column 1, the rightmost on screen: its digits 1, 4 and 8 are 1, 2 and
    // 2, and digit 2 is 0, an empty cell.
    const QMap<QString, Node> found = WalkTree(QAccessible::queryAccessibleInterface(form.get()));
    for (const char* name : {"Riga 1, colonna 1: rossa", "Riga 1, colonna 8: gialla",
                             "Riga 1, colonna 4: gialla", "Riga 1, colonna 2: vuota"}) {
        EXPECT_TRUE(found.contains(name)) << name;
    }
    EXPECT_EQ(form->grid[0]->accessibleName(), "Riga 1, colonna 1: rossa")
        << "grid(0) is the bottom-right cell";
}

TEST_F(Form1Test, AnArrowOverAFullColumnSaysSo) {
    form->PaintBoard(Parse(kColumn8Full));
    // Com counts from 0, so Com[7] is column 8, under key 1. Its six cells are taken, while column
    // 7 is empty and its arrow gets no suffix.
    EXPECT_EQ(form->Com[7].accessibleName(), "Tasto 1, colonna 8, piena");
    EXPECT_EQ(form->Com[6].accessibleName(), "Tasto 2, colonna 7");
    form->PaintBoard(engine::Board());
    EXPECT_EQ(form->Com[7].accessibleName(), "Tasto 1, colonna 8");
}

}  // namespace
}  // namespace windows
