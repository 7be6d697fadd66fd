<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL" sourcelanguage="en">
<context>
    <name>AddMission</name>
    <message>
        <source>Add</source>
        <translation>Dodaj</translation>
    </message>
</context>
<context>
    <name>DeleteMissions</name>
    <message>
        <source>Delete</source>
        <translation>Usuń</translation>
    </message>
</context>
<context>
    <name>Loaddef</name>
    <message>
        <source>%1: standard input is closed</source>
        <translation>%1: standardowe wejście jest zamknięte</translation>
    </message>
    <message>
        <source>%1: standard output is closed</source>
        <translation>%1: standardowe wyjście jest zamknięte</translation>
    </message>
    <message>
        <source>%1: the output is the input file; nothing was written</source>
        <translation>%1: plik wyjściowy jest plikiem wejściowym; nic nie zapisano</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a code page with ASCII in bytes 00-7F, as EBCDIC pages are not; give one that is</source>
        <translation>„%1” nie jest stroną kodową z ASCII w bajtach 00-7F (jak strony EBCDIC); podaj taką, która jest</translation>
    </message>
    <message>
        <source>unknown encoding &quot;%1&quot;: use UTF-8, UTF-16LE, UTF-16BE or a code page of one byte per character</source>
        <translation>nieznane kodowanie „%1”: użyj UTF-8, UTF-16LE, UTF-16BE lub strony kodowej o jednym bajcie na znak</translation>
    </message>
    <message>
        <source>unknown format &quot;%1&quot;: use csv or json</source>
        <translation>nieznany format „%1”: użyj csv lub json</translation>
    </message>
    <message>
        <source>Reads, checks and converts load.def mission lists.

Commands:
  show FILE [--plain]                 the missions as a table, or a line each
  export FILE [--format F] [-o OUT]   the missions as CSV (default) or JSON,
         [--excel]                    or as CSV that Excel opens in any locale
  import IN -o FILE [--format F]      a load.def from CSV or JSON (IN may be -),
         [--encoding NAME]            in any encoding a spreadsheet saves
  check FILE [--pictures [DIR]]       what a save would change (exit status 1 if
                                      anything), and with --pictures, which
                                      records&apos; pictures are missing, in another
                                      letter case, found twice or unreadable (in
                                      FILE&apos;s folder and below, and in each DIR)

Exit status: 0 success, 1 check found something, 2 usage, input/output or
data error.</source>
        <translation>Czyta, sprawdza i konwertuje listy misji load.def.

Polecenia:
  show PLIK [--plain]                 misje jako tabela lub każda w wierszu
  export PLIK [--format F] [-o WYJ]   misje jako CSV (domyślnie) lub JSON albo
         [--excel]                    CSV, który Excel otworzy w każdym kraju
  import WEJ -o PLIK [--format F]     load.def z CSV lub JSON (WEJ może być -),
         [--encoding NAZWA]           w kodowaniu, w jakim zapisał go arkusz
  check PLIK [--pictures [KAT]]       co zmieniłby zapis (kod wyjścia 1, jeśli
                                      cokolwiek), a z --pictures: których
                                      obrazków brak, które mają inną wielkość
                                      liter, są podwójne lub nieczytelne (w
                                      folderze PLIKU i niżej oraz w każdym KAT)

Kod wyjścia: 0 sukces, 1 check coś znalazł, 2 błąd użycia, wejścia/wyjścia
lub danych.</translation>
    </message>
    <message>
        <source>Shows this help.</source>
        <translation>Pokazuje tę pomoc.</translation>
    </message>
    <message>
        <source>Shows the version.</source>
        <translation>Pokazuje wersję.</translation>
    </message>
    <message>
        <source>csv or json. When not given, taken from the extension of IN for import, and of OUT for export (CSV for any other).</source>
        <translation>csv lub json. Bez tej opcji: według rozszerzenia WEJ dla import i WYJ dla export (CSV dla każdego innego).</translation>
    </message>
    <message>
        <source>Write to OUT; - is standard output.</source>
        <translation>Zapisuje do WYJ; - to standardowe wyjście.</translation>
    </message>
    <message>
        <source>OUT</source>
        <translation>WYJ</translation>
    </message>
    <message>
        <source>Single-byte code page of the texts in the file (default %1).</source>
        <translation>Jednobajtowa strona kodowa tekstów w pliku (domyślnie %1).</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>NAZWA</translation>
    </message>
    <message>
        <source>For import: the text&apos;s encoding (UTF-8, UTF-16LE, UTF-16BE or a single-byte code page). When not given, a byte order mark says, else the whole text: UTF-8, or the code page of --codepage.</source>
        <translation>Dla import: kodowanie tekstu (UTF-8, UTF-16LE, UTF-16BE lub jednobajtowa strona kodowa). Bez tej opcji rozstrzyga znacznik kolejności bajtów, a bez niego cały tekst: UTF-8 albo strona kodowa z --codepage.</translation>
    </message>
    <message>
        <source>For export: CSV that Excel opens by a double-click in any locale (UTF-16 with a byte order mark, tab-separated, CRLF).</source>
        <translation>Dla export: CSV, który Excel otworzy dwukrotnym kliknięciem w każdym kraju (UTF-16 ze znacznikiem kolejności bajtów, pola rozdzielone tabulatorami, CRLF).</translation>
    </message>
    <message>
        <source>For show: a line per record, its fields separated by tabs, no heading (for diffs).</source>
        <translation>Dla show: wiersz na rekord, pola rozdzielone tabulatorami, bez nagłówka (do porównań programem diff).</translation>
    </message>
    <message>
        <source>command</source>
        <translation>polecenie</translation>
    </message>
    <message>
        <source>show, export, import or check.</source>
        <translation>show, export, import lub check.</translation>
    </message>
    <message>
        <source>file</source>
        <translation>plik</translation>
    </message>
    <message>
        <source>The file to work on.</source>
        <translation>Plik, na którym działa polecenie.</translation>
    </message>
    <message>
        <source>%1 is given more than once</source>
        <translation>%1 podano więcej niż raz</translation>
    </message>
    <message>
        <source>-o needs a file name</source>
        <translation>-o wymaga nazwy pliku</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>nie podano polecenia</translation>
    </message>
    <message>
        <source>unknown command &quot;%1&quot;</source>
        <translation>nieznane polecenie „%1”</translation>
    </message>
    <message>
        <source>%1 needs a file</source>
        <translation>%1 wymaga pliku</translation>
    </message>
    <message>
        <source>%1 takes one file, not %2</source>
        <translation>%1 przyjmuje jeden plik, a nie %2</translation>
    </message>
    <message>
        <source>%1 does not apply to %2</source>
        <translation>%1 nie dotyczy polecenia %2</translation>
    </message>
    <message>
        <source>%1 reads a file, not standard input</source>
        <translation>%1 czyta plik, a nie standardowe wejście</translation>
    </message>
    <message>
        <source>import needs -o FILE</source>
        <translation>import wymaga -o PLIK</translation>
    </message>
    <message>
        <source>give --format csv or json: the format of %1 is not known from its name</source>
        <translation>podaj --format csv lub json: formatu %1 nie da się poznać po nazwie</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>standardowego wejścia</translation>
    </message>
    <message>
        <source>--excel writes CSV, not %1</source>
        <translation>--excel zapisuje CSV, a nie %1</translation>
    </message>
    <message>
        <source>Usage: loaddef [options] command file</source>
        <translation>Sposób użycia: loaddef [opcje] polecenie plik</translation>
    </message>
    <message>
        <source>Type the commands in a command prompt; loaddef --help there lists the options.</source>
        <translation>Polecenia wpisz w wierszu polecenia; tam loaddef --help wymieni opcje.</translation>
    </message>
    <message>
        <source>Press any key to close this window.</source>
        <translation>Naciśnij dowolny klawisz, aby zamknąć to okno.</translation>
    </message>
    <message>
        <source> (see loaddef --help)</source>
        <translation> (zob. loaddef --help)</translation>
    </message>
    <message>
        <source>byte 0x%1 has no character in the %2 code page</source>
        <translation>bajt 0x%1 nie ma znaku w stronie kodowej %2</translation>
    </message>
    <message>
        <source>record %1, %2</source>
        <translation>rekord %1, %2</translation>
    </message>
    <message>
        <source>%1%2: &quot;%3&quot; is a formula that a spreadsheet runs when it opens the CSV</source>
        <translation>%1%2: „%3” to formuła, którą arkusz wykona, otwierając CSV</translation>
    </message>
    <message>
        <source>warning: </source>
        <translation>ostrzeżenie: </translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; changes in a spreadsheet that opens the CSV with general columns; open them as text</source>
        <translation>%1: „%2” zmieni się w arkuszu, który otworzy CSV z kolumnami typu Ogólne; otwórz je jako Tekst</translation>
    </message>
    <message>
        <source>record %1, %2: %3</source>
        <translation>rekord %1, %2: %3</translation>
    </message>
    <message numerus="yes">
        <source>%n byte after the last whole record (offset %1); a save drops it</source>
        <translation>
            <numerusform>%n bajt po ostatnim całym rekordzie (od pozycji %1); zapis go pominie</numerusform>
            <numerusform>%n bajt po ostatnim całym rekordzie (od pozycji %1); zapis go pominie</numerusform>
            <numerusform>%n bajt po ostatnim całym rekordzie (od pozycji %1); zapis go pominie</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n bytes after the last whole record (offset %1); a save drops them</source>
        <translation>
            <numerusform>%n bajt po ostatnim całym rekordzie (od pozycji %1); zapis go pominie</numerusform>
            <numerusform>%n bajty po ostatnim całym rekordzie (od pozycji %1); zapis je pominie</numerusform>
            <numerusform>%n bajtów po ostatnim całym rekordzie (od pozycji %1); zapis je pominie</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>record %1, %2: %n non-zero byte after the text&apos;s terminating zero; a save clears it</source>
        <translation>
            <numerusform>rekord %1, %2: %n niezerowy bajt po zerze kończącym tekst; zapis go wyzeruje</numerusform>
            <numerusform>rekord %1, %2: %n niezerowy bajt po zerze kończącym tekst; zapis go wyzeruje</numerusform>
            <numerusform>rekord %1, %2: %n niezerowy bajt po zerze kończącym tekst; zapis go wyzeruje</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>record %1, %2: %n non-zero bytes after the text&apos;s terminating zero; a save clears them</source>
        <translation>
            <numerusform>rekord %1, %2: %n niezerowy bajt po zerze kończącym tekst; zapis go wyzeruje</numerusform>
            <numerusform>rekord %1, %2: %n niezerowe bajty po zerze kończącym tekst; zapis je wyzeruje</numerusform>
            <numerusform>rekord %1, %2: %n niezerowych bajtów po zerze kończącym tekst; zapis je wyzeruje</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>record %1, %2: %n byte after the end of the text is not exported</source>
        <translation>
            <numerusform>rekord %1, %2: %n bajt po końcu tekstu pominięto w eksporcie</numerusform>
            <numerusform>rekord %1, %2: %n bajt po końcu tekstu pominięto w eksporcie</numerusform>
            <numerusform>rekord %1, %2: %n bajt po końcu tekstu pominięto w eksporcie</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>record %1, %2: %n bytes after the end of the text are not exported</source>
        <translation>
            <numerusform>rekord %1, %2: %n bajt po końcu tekstu pominięto w eksporcie</numerusform>
            <numerusform>rekord %1, %2: %n bajty po końcu tekstu pominięto w eksporcie</numerusform>
            <numerusform>rekord %1, %2: %n bajtów po końcu tekstu pominięto w eksporcie</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> (%n texts have such bytes)</source>
        <translation>
            <numerusform> (takie bajty ma %n tekst)</numerusform>
            <numerusform> (takie bajty mają %n teksty)</numerusform>
            <numerusform> (takie bajty ma %n tekstów)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n byte at the end is not a whole record and is not exported</source>
        <translation>
            <numerusform>%n bajt na końcu nie tworzy całego rekordu; pominięto go w eksporcie</numerusform>
            <numerusform>%n bajt na końcu nie tworzy całego rekordu; pominięto go w eksporcie</numerusform>
            <numerusform>%n bajt na końcu nie tworzy całego rekordu; pominięto go w eksporcie</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n bytes at the end are not a whole record and are not exported</source>
        <translation>
            <numerusform>%n bajt na końcu nie tworzy całego rekordu; pominięto go w eksporcie</numerusform>
            <numerusform>%n bajty na końcu nie tworzą całego rekordu; pominięto je w eksporcie</numerusform>
            <numerusform>%n bajtów na końcu nie tworzy całego rekordu; pominięto je w eksporcie</numerusform>
        </translation>
    </message>
    <message>
        <source>the missions would take more than %1 bytes, the most the editor opens</source>
        <translation>misje zajęłyby więcej niż %1 bajtów, najwięcej, ile otworzy edytor</translation>
    </message>
    <message>
        <source>a quote inside a field that does not start with one</source>
        <translation>cudzysłów wewnątrz pola, które nie zaczyna się od cudzysłowu</translation>
    </message>
    <message>
        <source>a quoted field has no closing quote</source>
        <translation>pole w cudzysłowie nie ma cudzysłowu zamykającego</translation>
    </message>
    <message>
        <source>text after a closing quote</source>
        <translation>tekst po cudzysłowie zamykającym</translation>
    </message>
    <message>
        <source>the first line must be the header name,filename,textid</source>
        <translation>pierwszy wiersz musi być nagłówkiem name,filename,textid</translation>
    </message>
    <message>
        <source>expected 3 fields (name,filename,textid), found %1</source>
        <translation>oczekiwano 3 pól (name,filename,textid), znaleziono %1</translation>
    </message>
    <message>
        <source>the text must be a JSON array</source>
        <translation>tekst musi być tablicą JSON</translation>
    </message>
    <message>
        <source>expected &quot;,&quot; or &quot;]&quot; after an element</source>
        <translation>oczekiwano &quot;,&quot; lub &quot;]&quot; po elemencie</translation>
    </message>
    <message>
        <source>text after the end of the array</source>
        <translation>tekst po końcu tablicy</translation>
    </message>
    <message>
        <source>unknown field &quot;%1&quot;</source>
        <translation>nieznane pole „%1”</translation>
    </message>
    <message>
        <source>%1, but the text ends</source>
        <translation>%1, a tekst się kończy</translation>
    </message>
    <message>
        <source>expected an object</source>
        <translation>oczekiwano obiektu</translation>
    </message>
    <message>
        <source>expected a field name in quotes</source>
        <translation>oczekiwano nazwy pola w cudzysłowie</translation>
    </message>
    <message>
        <source>expected &quot;:&quot; after a field name</source>
        <translation>oczekiwano &quot;:&quot; po nazwie pola</translation>
    </message>
    <message>
        <source>expected &quot;,&quot; or &quot;}&quot; in an object</source>
        <translation>oczekiwano &quot;,&quot; lub &quot;}&quot; w obiekcie</translation>
    </message>
    <message>
        <source>expected a number</source>
        <translation>oczekiwano liczby</translation>
    </message>
    <message>
        <source>expected a string</source>
        <translation>oczekiwano łańcucha znaków</translation>
    </message>
    <message>
        <source>a number is cut short</source>
        <translation>liczba jest urwana</translation>
    </message>
    <message>
        <source>a number starts with 0</source>
        <translation>liczba zaczyna się od 0</translation>
    </message>
    <message>
        <source>a string has no closing quote</source>
        <translation>łańcuch znaków nie ma cudzysłowu zamykającego</translation>
    </message>
    <message>
        <source>a control character in a string must be escaped</source>
        <translation>znak sterujący w łańcuchu znaków musi być zapisany sekwencją ucieczki</translation>
    </message>
    <message>
        <source>a \u escape needs four hex digits</source>
        <translation>sekwencja \u wymaga czterech cyfr szesnastkowych</translation>
    </message>
    <message>
        <source>an unknown escape in a string</source>
        <translation>nieznana sekwencja ucieczki w łańcuchu znaków</translation>
    </message>
    <message>
        <source>not valid UTF-8</source>
        <translation>niepoprawny UTF-8</translation>
    </message>
    <message>
        <source>not valid UTF-16</source>
        <translation>niepoprawny UTF-16</translation>
    </message>
    <message>
        <source>%1 is longer than %2 bytes, the most import reads</source>
        <translation>%1 ma więcej niż %2 bajtów, najwięcej, ile wczyta import</translation>
    </message>
    <message>
        <source>not valid UTF-8, though line %1 is UTF-8 (%2); give --encoding with the text&apos;s encoding to read it all in one</source>
        <translation>niepoprawny UTF-8, choć wiersz %1 jest w UTF-8 (%2); podaj --encoding z kodowaniem tekstu, by odczytać go całego jednym</translation>
    </message>
    <message>
        <source>neither UTF-8 nor the %1 code page: %2</source>
        <translation>ani UTF-8, ani strona kodowa %1: %2</translation>
    </message>
    <message>
        <source>%1: not UTF-8, read in the %2 code page</source>
        <translation>%1: to nie UTF-8, odczytano w stronie kodowej %2</translation>
    </message>
    <message>
        <source>%1 reads as the %2 code page (in UTF-8 %3), but line %4 is UTF-8 (%5); give --encoding with the text&apos;s encoding to read it all in one</source>
        <translation>%1 odczytuje się jako stronę kodową %2 (w UTF-8 %3), ale wiersz %4 jest w UTF-8 (%5); podaj --encoding z kodowaniem tekstu, by odczytać go całego jednym</translation>
    </message>
    <message>
        <source>%1: read in the %2 code page: in UTF-8, line %3 would be %4</source>
        <translation>%1: odczytano w stronie kodowej %2: w UTF-8 wiersz %3 brzmiałby %4</translation>
    </message>
    <message>
        <source>%1 in the %2 code page, or %3 in UTF-8%4, and nothing else in the text says which; give --encoding %2 or --encoding UTF-8</source>
        <translation>%1 w stronie kodowej %2 albo %3 w UTF-8%4, a nic innego w tekście tego nie rozstrzyga; podaj --encoding %2 lub --encoding UTF-8</translation>
    </message>
    <message>
        <source>, whose &quot;%1&quot; the code page cannot store</source>
        <translation>, z „%1”, którego strona kodowa nie zapisze</translation>
    </message>
    <message>
        <source>--pictures: %1 is not a folder</source>
        <translation>--pictures: %1 nie jest folderem</translation>
    </message>
    <message>
        <source>--pictures: %1 does not exist</source>
        <translation>--pictures: %1 nie istnieje</translation>
    </message>
    <message>
        <source>record %1, filename &apos;%2&apos;: %3</source>
        <translation>rekord %1, filename „%2”: %3</translation>
    </message>
</context>
<context>
    <name>MissionModel</name>
    <message>
        <source>Internal mission name</source>
        <translation>Wewnętrzna nazwa misji</translation>
    </message>
    <message>
        <source>File name (TGA)</source>
        <translation>Nazwa pliku (TGA)</translation>
    </message>
</context>
<context>
    <name>ModifyMission</name>
    <message>
        <source>Modify</source>
        <translation>Modyfikuj</translation>
    </message>
</context>
<context>
    <name>MoveMissions</name>
    <message>
        <source>Move</source>
        <translation>Przenieś</translation>
    </message>
</context>
<context>
    <name>PasteMissions</name>
    <message>
        <source>Paste</source>
        <translation>Wklej</translation>
    </message>
</context>
<context>
    <name>PictureFindings</name>
    <message>
        <source>picture not found among the first %1 files and folders</source>
        <translation>nie znaleziono obrazka wśród pierwszych %1 plików i folderów</translation>
    </message>
    <message>
        <source>picture not found</source>
        <translation>nie znaleziono obrazka</translation>
    </message>
    <message>
        <source>found only as %1 (the letter case differs)</source>
        <translation>znaleziono tylko jako %1 (inna wielkość liter)</translation>
    </message>
    <message numerus="yes">
        <source>found %n times: %1</source>
        <translation>
            <numerusform>znaleziono %n raz: %1</numerusform>
            <numerusform>znaleziono %n razy: %1</numerusform>
            <numerusform>znaleziono %n razy: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>not a TGA picture</source>
        <translation>to nie jest obrazek TGA</translation>
    </message>
    <message>
        <source>a kind of TGA picture that is not read (%1)</source>
        <translation>rodzaj obrazka TGA, który nie jest odczytywany (%1)</translation>
    </message>
    <message>
        <source>larger than %1 pixels a side or %2 pixels in all</source>
        <translation>większy niż %1 pikseli na bok lub %2 pikseli w sumie</translation>
    </message>
    <message>
        <source>the file ends before its last pixel</source>
        <translation>plik kończy się przed ostatnim pikselem</translation>
    </message>
    <message>
        <source>damaged pixel data (%1)</source>
        <translation>uszkodzone dane pikseli (%1)</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>nie można odczytać %1: %2</translation>
    </message>
    <message>
        <source>colour-mapped, %1-bit indices</source>
        <translation>z paletą, indeksy %1-bitowe</translation>
    </message>
    <message>
        <source>true colour, %1 bits</source>
        <translation>pełny kolor, %1 bitów</translation>
    </message>
    <message>
        <source>grey, %1 bits</source>
        <translation>odcienie szarości, %1 bitów</translation>
    </message>
    <message>
        <source>%1, RLE-compressed</source>
        <translation>%1, kompresja RLE</translation>
    </message>
    <message>
        <source>found only as a folder: %1</source>
        <translation>znaleziono tylko jako folder: %1</translation>
    </message>
    <message>
        <source>found only as folders: %1</source>
        <translation>znaleziono tylko jako foldery: %1</translation>
    </message>
</context>
<context>
    <name>PictureTips</name>
    <message>
        <source>Looking for the picture…</source>
        <translation>Szukanie obrazka…</translation>
    </message>
    <message>
        <source>%1 × %2 pixels</source>
        <translation>%1 × %2 pikseli</translation>
    </message>
    <message>
        <source>Picture %1, %2 by %3 pixels, %4</source>
        <translation>Obrazek %1, %2 na %3 pikseli, %4</translation>
    </message>
    <message>
        <source>Reading the picture…</source>
        <translation>Odczytywanie obrazka…</translation>
    </message>
</context>
<context>
    <name>QAbstractFileIconProvider</name>
    <message>
        <source>Drive</source>
        <translation>Napęd</translation>
    </message>
    <message>
        <source>Folder</source>
        <comment>All other platforms</comment>
        <translation>Katalog</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <comment>All other platforms</comment>
        <translation>Skrót</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Nieznany</translation>
    </message>
</context>
<context>
    <name>TfrmDo</name>
    <message>
        <source>Only digits</source>
        <translation>Tylko cyfry</translation>
    </message>
    <message>
        <source>Mission name:</source>
        <translation>Nazwa misji:</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>Nazwa pliku:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Dodaj</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Modyfikuj</translation>
    </message>
    <message>
        <source>&apos;%1&apos; cannot be stored in a load.def</source>
        <translation>Znaku &apos;%1&apos; nie można zapisać w load.def</translation>
    </message>
    <message>
        <source>Cut to 32 characters</source>
        <translation>Przycięto do 32 znaków</translation>
    </message>
    <message>
        <source>At most ten digits</source>
        <translation>Najwyżej dziesięć cyfr</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>Save changes to %1?</source>
        <translation>Zapisać zmiany w %1?</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Zapisz</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Odrzuć</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Plik</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Język</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Pomoc</translation>
    </message>
    <message>
        <source>Open load.def</source>
        <translation>Otwórz load.def</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>Zakończ</translation>
    </message>
    <message>
        <source>About</source>
        <translation>O programie</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Dodaj</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Modyfikuj</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Usuń</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Zapisz jako...</translation>
    </message>
    <message>
        <source>Missions</source>
        <translation>Misje</translation>
    </message>
    <message>
        <source>Bytes at the end of this file that are not a whole record: %1. Saving will not keep them.</source>
        <translation>Bajty na końcu tego pliku, które nie tworzą całego rekordu: %1. Zapisanie pliku ich nie zachowa.</translation>
    </message>
    <message>
        <source>%1 is neither in the load.def&apos;s folder nor in a folder given with --pictures, so the game would not find it</source>
        <translation>%1 nie leży ani w folderze pliku load.def, ani w folderze podanym w --pictures, więc gra by go nie znalazła</translation>
    </message>
    <message>
        <source>The picture&apos;s name %1 is longer than the 32 bytes a file name holds</source>
        <translation>Nazwa obrazka %1 jest dłuższa niż 32 bajty, które mieści nazwa pliku</translation>
    </message>
    <message>
        <source>The picture&apos;s name %1 cannot be used: %2</source>
        <translation>Nazwy obrazka %1 nie można użyć: %2</translation>
    </message>
</context>
<context>
    <name>sheettext</name>
    <message>
        <source>mission name</source>
        <translation>nazwa misji</translation>
    </message>
    <message>
        <source>file name</source>
        <translation>nazwa pliku</translation>
    </message>
    <message>
        <source>text ID</source>
        <translation>text ID</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a number of up to ten digits</source>
        <translation>&apos;%1&apos; nie jest liczbą o najwyżej dziesięciu cyfrach</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is longer than 32 characters</source>
        <translation>&apos;%1&apos; ma więcej niż 32 znaki</translation>
    </message>
    <message>
        <source>Line %1</source>
        <translation>Wiersz %1</translation>
    </message>
    <message>
        <source>more than three cells</source>
        <translation>więcej niż trzy komórki</translation>
    </message>
</context>
</TS>
