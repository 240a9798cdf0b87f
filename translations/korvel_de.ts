<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AboutBox</name>
    <message>
        <source>KORVEL QL-7 Update Tool
Version 1.30</source>
        <translation>KORVEL QL-7 Update-Tool
Version 1.30</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>This package installs:</source>
        <translation>Dieses Paket installiert:</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>%1 elapsed</source>
        <translation>%1 vergangen</translation>
    </message>
    <message>
        <source>%1 left</source>
        <translation>noch %1</translation>
    </message>
    <message>
        <source>The printer is up to date.</source>
        <translation>Der Drucker ist auf dem neuesten Stand.</translation>
    </message>
    <message>
        <source>Identification and version comparison skipped (-frcdlm); sending the whole package.</source>
        <translation>Identifikation und Versionsvergleich übersprungen (-frcdlm); das ganze Paket wird übertragen.</translation>
    </message>
    <message>
        <source>Identification and version comparison skipped (-frcdlm); --download sends the whole package.</source>
        <translation>Identifikation und Versionsvergleich übersprungen (-frcdlm); --download überträgt das ganze Paket.</translation>
    </message>
    <message>
        <source>An update is available; downloading it.</source>
        <translation>Ein Update ist verfügbar; es wird übertragen.</translation>
    </message>
    <message>
        <source>An update is available; --download installs it.</source>
        <translation>Ein Update ist verfügbar; --download installiert es.</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Daten</translation>
    </message>
    <message>
        <source>Package</source>
        <translation>Paket</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Vorher</translation>
    </message>
    <message>
        <source>Checksum</source>
        <translation>Prüfsumme</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Nachher</translation>
    </message>
    <message>
        <source>Interrupt: stopping now may leave the printer in download mode. The update goes on;
  press Ctrl-C again within 5 seconds to stop it safely.
</source>
        <translation>Unterbrechung: Ein Abbruch jetzt kann den Drucker im Download-Modus lassen. Das Update läuft weiter;
  zum sicheren Abbruch innerhalb von 5 Sekunden erneut Strg-C drücken.
</translation>
    </message>
    <message>
        <source>Stopping: the current transfer fails and the printer is switched back to normal mode.
  Please wait.
</source>
        <translation>Abbruch: Die laufende Übertragung wird abgebrochen und der Drucker in den Normalmodus zurückgeschaltet.
  Bitte warten.
</translation>
    </message>
    <message>
        <source>Stopping: please wait until the printer is back in normal mode.
</source>
        <translation>Abbruch: Bitte warten, bis der Drucker wieder im Normalmodus ist.
</translation>
    </message>
</context>
<context>
    <name>DialogFont</name>
    <message>
        <source>MS Sans Serif</source>
        <translation>MS Sans Serif</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Download Ver.1.30</source>
        <translation>Firmware-Paket V1.30</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Check sum</source>
        <translation>Prüfsumme</translation>
    </message>
    <message>
        <source>Data in Printer</source>
        <translation>Daten im Drucker</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Vorher</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Nachher</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Übertragen</translation>
    </message>
    <message>
        <source>KORVEL QL-7 Update Tool</source>
        <translation>KORVEL QL-7 Update-Tool</translation>
    </message>
    <message>
        <source>%1 version in the package</source>
        <translation>%1: Version im Paket</translation>
    </message>
    <message>
        <source>%1 checksum in the package</source>
        <translation>%1: Prüfsumme im Paket</translation>
    </message>
    <message>
        <source>%1 version in the printer before the update</source>
        <translation>%1: Version im Drucker vor dem Update</translation>
    </message>
    <message>
        <source>%1 checksum in the printer before the update</source>
        <translation>%1: Prüfsumme im Drucker vor dem Update</translation>
    </message>
    <message>
        <source>%1 version in the printer after the update</source>
        <translation>%1: Version im Drucker nach dem Update</translation>
    </message>
    <message>
        <source>%1 checksum in the printer after the update</source>
        <translation>%1: Prüfsumme im Drucker nach dem Update</translation>
    </message>
    <message>
        <source>Sends the package&apos;s firmware to the printer</source>
        <translation>Überträgt die Firmware des Pakets in den Drucker</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Version Check</source>
        <translation>Versionsprüfung</translation>
    </message>
    <message>
        <source>FW Version Changed.</source>
        <translation>FW-Version geändert.</translation>
    </message>
    <message>
        <source>Success!</source>
        <translation>Erfolgreich!</translation>
    </message>
    <message>
        <source>PrnChan.dll Not Found</source>
        <translation>PrnChan.dll nicht gefunden</translation>
    </message>
</context>
<context>
    <name>ProgressWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>StringTable</name>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;Info...</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>Aktualisierung</translation>
    </message>
    <message>
        <source>Initializing...</source>
        <translation>Initialisierung...</translation>
    </message>
    <message>
        <source>Version Check...</source>
        <translation>Versionsprüfung...</translation>
    </message>
    <message>
        <source>Printer is not connected.
Please check a cable connection, and turn the printer OFF and then ON.</source>
        <translation>Kein Drucker angeschlossen.
Bitte Kabel prüfen und den Drucker AUS- und wieder EINschalten.</translation>
    </message>
    <message>
        <source>Two or more printers are connected.
Please connect only one printer.</source>
        <translation>Zwei oder mehr Drucker angeschlossen.
Bitte nur einen Drucker anschließen.</translation>
    </message>
    <message>
        <source>It is under printing.
Please end printing.</source>
        <translation>Der Drucker druckt.
Bitte den Druck beenden.</translation>
    </message>
    <message>
        <source>Printer Error.
Please remove an error.</source>
        <translation>Druckerfehler.
Bitte den Fehler beheben.</translation>
    </message>
    <message>
        <source>Failed Version Information!
Please turn the printer OFF and then ON.</source>
        <translation>Versionsinformation nicht lesbar!
Bitte den Drucker AUS- und wieder EINschalten.</translation>
    </message>
    <message>
        <source>DATA in the printer is the newest version.</source>
        <translation>Die DATA im Drucker sind auf dem neuesten Stand.</translation>
    </message>
    <message>
        <source>This program is not applicable on this printer.
DATA1(M) : %s / %04X
DATA2(T) : %s / %04X</source>
        <translation>Dieses Programm ist für diesen Drucker nicht geeignet.
DATA1(M) : %s / %04X
DATA2(T) : %s / %04X</translation>
    </message>
    <message>
        <source>Failed! Time out Error!
Please turn the printer OFF and then ON, and download again.</source>
        <translation>Fehler! Zeitüberschreitung!
Bitte den Drucker AUS- und wieder EINschalten und erneut übertragen.</translation>
    </message>
    <message>
        <source>Failed!
Please turn the printer OFF and then ON, and download again.</source>
        <translation>Fehler!
Bitte den Drucker AUS- und wieder EINschalten und erneut übertragen.</translation>
    </message>
    <message>
        <source>Failed!
There is some error in the setting file.</source>
        <translation>Fehler!
Die Einstellungsdatei ist fehlerhaft.</translation>
    </message>
    <message>
        <source>Failed to read the F/W file. 
Files in the package might be missing.</source>
        <translation>F/W-Datei nicht lesbar.
Im Paket fehlen möglicherweise Dateien.</translation>
    </message>
    <message>
        <source>Menu is displayed.
Please release the menu mode, and download again.</source>
        <translation>Das Menü wird angezeigt.
Bitte den Menümodus verlassen und erneut übertragen.</translation>
    </message>
    <message>
        <source>Please wait.</source>
        <translation>Bitte warten.</translation>
    </message>
    <message>
        <source>Loading DATA1(M)...
Do not power off the printer.</source>
        <translation>DATA1(M) wird übertragen...
Drucker nicht ausschalten.</translation>
    </message>
    <message>
        <source>Loading DATA2(T)...
Do not power off the printer.</source>
        <translation>DATA2(T) wird übertragen...
Drucker nicht ausschalten.</translation>
    </message>
    <message>
        <source>Loading DATA3(F)...
Do not power off the printer.</source>
        <translation>DATA3(F) wird übertragen...
Drucker nicht ausschalten.</translation>
    </message>
    <message>
        <source>Loading DATA4(M)...
Do not power off the printer.</source>
        <translation>DATA4(M) wird übertragen...
Drucker nicht ausschalten.</translation>
    </message>
    <message>
        <source>Success!
This DATA was downloaded properly on printer.</source>
        <translation>Erfolgreich!
Die DATA wurden korrekt in den Drucker übertragen.</translation>
    </message>
    <message>
        <source>
And please restart this application.</source>
        <translation>
Bitte das Programm neu starten.</translation>
    </message>
    <message>
        <source>
And please download again.</source>
        <translation>
Bitte erneut übertragen.</translation>
    </message>
    <message>
        <source>Download F/W version is changed. Please confirm.
Download is started after press the Download button.</source>
        <translation>Die F/W-Version des Pakets hat sich geändert. Bitte prüfen.
Die Übertragung beginnt mit der Schaltfläche „Übertragen“.</translation>
    </message>
    <message>
        <source>This Firmware is not compatible with this printer.</source>
        <translation>Diese Firmware passt nicht zu diesem Drucker.</translation>
    </message>
    <message>
        <source>Failed!
Please turn the printer OFF and then ON,</source>
        <translation>Fehler!
Bitte den Drucker AUS- und wieder EINschalten.</translation>
    </message>
</context>
</TS>
