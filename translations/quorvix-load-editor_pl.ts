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
