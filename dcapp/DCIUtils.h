#pragma once
// The text operations the whole documentary-credit module shares: the tokeniser, the repeated
// replace, the character counter, whole-file text reading and writing (Windows-1252), the
// keystroke filter, the parameter files of the installation, and the rules for what a box of the
// module may hold.
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace payments {
class Prompt;
class ProgramFolder;
}  // namespace payments

namespace payments::dc {

// The part of the text before the first delimiter (mode 0) or after it (any other mode). An empty
// delimiter, or one the text does not hold, gives the whole text in both modes. The delimiter is
// meant to be one character; after a longer one, mode 1 keeps all but its first character.
QString Token(const QString& text, const QString& delimiter, int mode);

// The text with the search text replaced again and again until a pass changes nothing. A
// replacement that itself holds the search text would never settle: then one pass is made.
QString ReplaceAll(QString text, const QString& search, const QString& replacement);

// How often the character with that code occurs in the text (13: the lines of a box).
int CountChar(const QString& text, int characterCode);

// The whole content of a Windows-1252 text file, exactly as stored (line ends untouched). False,
// with a message naming the file in *error, when it cannot be read.
bool ReadTextFile(const QString& path, QString& text, QString* error = nullptr);
// Creates or replaces the file with the text in Windows-1252, no line break added. The text goes to
// a temporary file beside it first, so the earlier file stays whole when writing fails; the file is
// the owner's alone. False, with a message in *error, when a character has no Windows-1252 code or
// the file cannot be written.
bool WriteTextFile(const QString& path, const QString& text, QString* error = nullptr);

// The keystroke filter: the key (a character code) when the mode lets it through, else 0, and then
// the prompt beeps. Backspace (8) always passes, and so does every key in a mode outside 1 to 19.
//  1 digits   2 digits "."   3 digits "-"   4 digits "-" "."   5 capitals   6, 7 letters
//  8 all but digits   9, 18 all but small letters   10 all but capitals   11 capitals "-"
//  12 capitals digits   13 small letters digits   14 letters digits   15 letters blank
//  16 letters digits blank   17 capitals digits blank   19 digits "/" "-" "."
// Letters are the ASCII letters.
int KeyFilter(int key, int mode, Prompt& prompt);

// Exchanges the two values.
template <typename T>
void SwapValues(T& a, T& b) {
    std::swap(a, b);
}

// The installation's parameter files, relative to the program folder.
inline const QString kDocumentParFile = QStringLiteral("DC/document.par");
inline const QString kComboParFile = QStringLiteral("DC/dcicombo.par");

// Up to six document texts from DC/document.par for a trade term and shipment mode. Each line is
// trade-term set "|" mode "|" document text; a line matches when its set holds the trade term and
// its mode equals the mode. Both keys are trimmed; with "EXW" the mode is ignored (ex-works lines
// carry none). Nothing, with a message in *error, when the file cannot be read or a matching
// document text holds "|" or "~" (an application could not store it).
std::optional<QStringList> ReadDocumentPar(const ProgramFolder& folder, const QString& tradeTerm, const QString& mode,
                                           QString* error = nullptr);

// The editor's lists from DC/dcicombo.par: `listCount` lists, each line adding its item (column 5
// on) to the list numbered in columns 1 and 2 when that number is from 2 to listCount - 1. Lists 0
// and 1 (applicants) come from the database and stay empty here. Nothing, with a message in
// *error, when the file cannot be read or an item holds a character no field may hold.
std::optional<std::vector<QStringList>> ReadComboPar(const ProgramFolder& folder, int listCount,
                                                     QString* error = nullptr);

// The lines of a text, whatever its line ends (CR LF, LF or CR alone); no empty last line.
QStringList textLines(const QString& text);

// "|" separates the document file's fields, "~" the two parts of field 54, and the grave accent
// stands for a stored line break: no box of the module takes them.
bool isReservedCharacter(char32_t character);

// How a box treats what is typed or pasted into it.
struct BoxRule {
    bool capitals = false;   // letters become capitals
    bool multiLine = false;  // line breaks are kept (as "\n"); otherwise they are dropped
    int keyMode = 0;         // KeyFilter mode for every character (0: none)
};
// The text a box keeps of the given text: without reserved characters, characters Windows-1252
// cannot hold and control characters (tabs become blanks), in capitals and filtered by the mode
// as the rule says. *refused (when given) is set when a character was refused by the key mode.
QString boxText(const QString& text, const BoxRule& rule, bool* refused = nullptr);

// A box's line breaks and the grave accents that stand for them in fields 54 and 56.
QString accentsToLineBreaks(const QString& text);  // "`" -> "\n"
QString lineBreaksToAccents(const QString& text);  // CR LF, LF, CR -> "`"

}  // namespace payments::dc
