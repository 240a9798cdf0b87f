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
    <message>
        <source>up to date</source>
        <translation>aktuell</translation>
    </message>
    <message>
        <source>update available</source>
        <translation>Update verfügbar</translation>
    </message>
    <message>
        <source>not ready</source>
        <translation>nicht bereit</translation>
    </message>
    <message>
        <source>a printer without a location one can choose is left out: %1</source>
        <translation>Ein Drucker ohne wählbaren Anschluss wird ausgelassen: %1</translation>
    </message>
    <message>
        <source>Ctrl-C: the update goes on; press Ctrl-C again to stop it</source>
        <translation>Strg-C: Das Update läuft weiter; zum Abbrechen erneut Strg-C drücken</translation>
    </message>
    <message>
        <source>Ctrl-C: stopping, the printer is switched back</source>
        <translation>Strg-C: Abbruch, der Drucker wird zurückgeschaltet</translation>
    </message>
    <message>
        <source>Ctrl-C: already stopping</source>
        <translation>Strg-C: Abbruch läuft bereits</translation>
    </message>
    <message>
        <source> (ended by signal %1)</source>
        <translation> (durch Signal %1 beendet)</translation>
    </message>
    <message>
        <source>checking</source>
        <translation>wird geprüft</translation>
    </message>
    <message>
        <source>unit %1: %2</source>
        <translation>Gerät %1: %2</translation>
    </message>
    <message>
        <source>%1 done</source>
        <translation>%1 fertig</translation>
    </message>
    <message>
        <source>Every printer ended well.</source>
        <translation>Alle Drucker erfolgreich abgeschlossen.</translation>
    </message>
    <message>
        <source>Not every printer ended well (status 12, some-failed); each one&apos;s status is above.</source>
        <translation>Nicht alle Drucker erfolgreich (Status 12, some-failed); der Status jedes Druckers steht oben.</translation>
    </message>
    <message>
        <source>location</source>
        <translation>Anschluss</translation>
    </message>
    <message>
        <source>unit</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>kind</source>
        <translation>Daten</translation>
    </message>
    <message>
        <source>before</source>
        <translation>Vorher</translation>
    </message>
    <message>
        <source>after</source>
        <translation>Nachher</translation>
    </message>
    <message>
        <source>result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>no pipe: %1</source>
        <translation>Pipe kann nicht angelegt werden: %1</translation>
    </message>
    <message>
        <source>cannot start %1: %2</source>
        <translation>%1 kann nicht gestartet werden: %2</translation>
    </message>
    <message>
        <source>printer</source>
        <translation>Drucker</translation>
    </message>
    <message>
        <source>outcome</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>then</source>
        <translation>danach</translation>
    </message>
    <message>
        <source>package</source>
        <translation>Paket</translation>
    </message>
    <message>
        <source>not identified</source>
        <translation>nicht identifiziert</translation>
    </message>
    <message>
        <source>unit %1, type %2</source>
        <translation>Gerät %1, Typ %2</translation>
    </message>
    <message>
        <source>, at %1</source>
        <translation>, an %1</translation>
    </message>
    <message>
        <source>, package set %1</source>
        <translation>, Paketsatz %1</translation>
    </message>
    <message>
        <source>the printer was accepted; an update is available</source>
        <translation>Drucker akzeptiert; ein Update ist verfügbar</translation>
    </message>
    <message>
        <source>no message</source>
        <translation>keine Meldung</translation>
    </message>
    <message>
        <source>no update history: neither XDG_STATE_HOME nor HOME names an absolute folder</source>
        <translation>kein Update-Verlauf: weder XDG_STATE_HOME noch HOME nennt einen absoluten Ordner</translation>
    </message>
    <message>
        <source>cannot read the update history %1: %2</source>
        <translation>Update-Verlauf %1 nicht lesbar: %2</translation>
    </message>
    <message>
        <source>No checks or updates recorded yet in %1.</source>
        <translation>Noch keine Prüfungen oder Updates in %1 aufgezeichnet.</translation>
    </message>
    <message>
        <source>The last %1 record of %2, oldest first:</source>
        <translation>%1 letzter Eintrag aus %2, ältester zuerst:</translation>
    </message>
    <message>
        <source>The last %1 records of %2, oldest first:</source>
        <translation>Die letzten %1 Einträge aus %2, älteste zuerst:</translation>
    </message>
    <message>
        <source>no interface</source>
        <translation>keine Schnittstelle</translation>
    </message>
    <message>
        <source>interface %1 setting %2</source>
        <translation>Schnittstelle %1 Einstellung %2</translation>
    </message>
    <message>
        <source>interface %1</source>
        <translation>Schnittstelle %1</translation>
    </message>
    <message>
        <source>%1 none</source>
        <translation>%1 fehlt</translation>
    </message>
    <message>
        <source>no endpoints</source>
        <translation>keine Endpunkte</translation>
    </message>
    <message>
        <source>endpoints %1</source>
        <translation>Endpunkte %1</translation>
    </message>
    <message>
        <source>no kernel driver</source>
        <translation>kein Kernel-Treiber</translation>
    </message>
    <message>
        <source>held by %1, detached while updating</source>
        <translation>von %1 belegt, beim Update gelöst</translation>
    </message>
    <message>
        <source>held by driver %1</source>
        <translation>von Treiber %1 belegt</translation>
    </message>
    <message>
        <source>cannot tell whether it opens</source>
        <translation>unklar, ob er geöffnet werden kann</translation>
    </message>
    <message>
        <source>can be opened</source>
        <translation>kann geöffnet werden</translation>
    </message>
    <message>
        <source>cannot be opened</source>
        <translation>kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>the library asks for %1 bytes</source>
        <translation>die Bibliothek verlangt %1 Bytes</translation>
    </message>
    <message>
        <source>the library asked for a larger buffer at every call</source>
        <translation>die Bibliothek verlangte bei jedem Aufruf einen größeren Puffer</translation>
    </message>
    <message>
        <source>the system shows no USB devices (%1 cannot be read)</source>
        <translation>das System zeigt keine USB-Geräte (%1 nicht lesbar)</translation>
    </message>
    <message>
        <source>the system shows no other USB device</source>
        <translation>das System zeigt kein anderes USB-Gerät</translation>
    </message>
    <message>
        <source>the system shows %1 other USB device (hubs included)</source>
        <translation>das System zeigt %1 anderes USB-Gerät (Hubs mitgezählt)</translation>
    </message>
    <message>
        <source>the system shows %1 other USB devices (hubs included)</source>
        <translation>das System zeigt %1 andere USB-Geräte (Hubs mitgezählt)</translation>
    </message>
    <message>
        <source>%1 cannot describe printers: it does not export PrnChanDescribe. --list needs a vendor library that does, such as the one installed with this tool.</source>
        <translation>%1 kann keine Drucker beschreiben: PrnChanDescribe fehlt. --list braucht eine Herstellerbibliothek, die es bietet, etwa die mit diesem Tool installierte.</translation>
    </message>
    <message>
        <source>%1 refused the vendor id %2.</source>
        <translation>%1 hat die Hersteller-ID %2 abgelehnt.</translation>
    </message>
    <message>
        <source>its description is not a JSON object: %1</source>
        <translation>seine Beschreibung ist kein JSON-Objekt: %1</translation>
    </message>
    <message>
        <source>printer %1: skipped, %2</source>
        <translation>Drucker %1: ausgelassen, %2</translation>
    </message>
    <message>
        <source>No KORVEL QL-7 printer (%1) found through %2; %3.</source>
        <translation>Kein KORVEL QL-7-Drucker (%1) über %2 gefunden; %3.</translation>
    </message>
    <message>
        <source>No KORVEL QL-7 printer (%1) at %2 (KORVEL_PRINTER) found through %3; %4.</source>
        <translation>Kein KORVEL QL-7-Drucker (%1) an %2 (KORVEL_PRINTER) über %3 gefunden; %4.</translation>
    </message>
    <message>
        <source>update-available</source>
        <translation>Update verfügbar</translation>
    </message>
    <message>
        <source>updated</source>
        <translation>aktualisiert</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>fehlgeschlagen</translation>
    </message>
    <message>
        <source>usage</source>
        <translation>Aufruffehler</translation>
    </message>
    <message>
        <source>up-to-date</source>
        <translation>aktuell</translation>
    </message>
    <message>
        <source>no-printer</source>
        <translation>kein Drucker</translation>
    </message>
    <message>
        <source>several-printers</source>
        <translation>mehrere Drucker</translation>
    </message>
    <message>
        <source>printer-busy</source>
        <translation>Drucker belegt</translation>
    </message>
    <message>
        <source>not-compatible</source>
        <translation>nicht kompatibel</translation>
    </message>
    <message>
        <source>time-out</source>
        <translation>Zeitüberschreitung</translation>
    </message>
    <message>
        <source>transfer-failed</source>
        <translation>Übertragung fehlgeschlagen</translation>
    </message>
    <message>
        <source>library-missing</source>
        <translation>Bibliothek fehlt</translation>
    </message>
    <message>
        <source>already-running</source>
        <translation>läuft bereits</translation>
    </message>
    <message>
        <source>some-failed</source>
        <translation>nicht alle erfolgreich</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>abgebrochen</translation>
    </message>
    <message>
        <source>Another KORVEL QL-7 update tool is running (the window or the command line);
only one may drive the printer at a time.</source>
        <translation>Ein anderes KORVEL QL-7 Update-Tool läuft bereits (Fenster oder Kommandozeile);
nur eines darf den Drucker gleichzeitig ansteuern.</translation>
    </message>
    <message>
        <source>Another KORVEL QL-7 update tool is driving the printer at %1;
only one may drive a printer at a time.</source>
        <translation>Ein anderes KORVEL QL-7 Update-Tool steuert den Drucker an %1 an;
nur eines darf einen Drucker gleichzeitig ansteuern.</translation>
    </message>
    <message>
        <source>Another KORVEL QL-7 update tool is driving a chosen printer (--printer or --all);
without --printer only one may run at a time.</source>
        <translation>Ein anderes KORVEL QL-7 Update-Tool steuert einen gewählten Drucker an (--printer oder --all);
ohne --printer darf nur eines gleichzeitig laufen.</translation>
    </message>
    <message>
        <source>the package&apos;s settings are damaged; this copy of the tool cannot be used</source>
        <translation>die Einstellungen des Pakets sind beschädigt; diese Kopie des Tools ist nicht verwendbar</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>„%1 --help“ zeigt weitere Informationen.</translation>
    </message>
    <message>
        <source>%1 cannot choose a printer: it does not export PrnChanDescribe.
--printer needs a vendor library that describes its printers.</source>
        <translation>%1 kann keinen Drucker auswählen: PrnChanDescribe fehlt.
--printer braucht eine Herstellerbibliothek, die ihre Drucker beschreibt.</translation>
    </message>
    <message>
        <source>--history takes a number of records from 1 on, not &apos;%1&apos;</source>
        <translation>--history erwartet eine Anzahl von Einträgen ab 1, nicht „%1“</translation>
    </message>
    <message>
        <source>--printer needs a location, as --list shows it (such as usb:1-3.2)</source>
        <translation>--printer braucht einen Anschluss, wie --list ihn zeigt (etwa usb:1-3.2)</translation>
    </message>
    <message>
        <source>--printer takes a location as --list shows it (such as usb:1-3.2), not &apos;%1&apos;</source>
        <translation>--printer erwartet einen Anschluss, wie --list ihn zeigt (etwa usb:1-3.2), nicht „%1“</translation>
    </message>
    <message>
        <source>--all acts on every printer; it cannot be combined with %1</source>
        <translation>--all wirkt auf jeden Drucker; es lässt sich nicht mit %1 kombinieren</translation>
    </message>
    <message>
        <source>--list only looks at the printers; it cannot be combined with %1</source>
        <translation>--list zeigt die Drucker nur an; es lässt sich nicht mit %1 kombinieren</translation>
    </message>
    <message>
        <source>--history only reads the history; it cannot be combined with %1</source>
        <translation>--history liest nur den Verlauf; es lässt sich nicht mit %1 kombinieren</translation>
    </message>
    <message>
        <source>%1 must be the first argument</source>
        <translation>%1 muss das erste Argument sein</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>unbekannte Option „%1“</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>unerwartetes Argument „%1“</translation>
    </message>
    <message>
        <source>(first argument only) skip the printer&apos;s identification and
the version comparison: a download sends the whole package</source>
        <translation>(nur als erstes Argument) Identifikation des Druckers und
Versionsvergleich überspringen: eine Übertragung sendet das
ganze Paket</translation>
    </message>
    <message>
        <source>after the check, update the printer when it needs it</source>
        <translation>nach der Prüfung den Drucker aktualisieren, wenn nötig</translation>
    </message>
    <message>
        <source>one JSON object per line on standard output for every event</source>
        <translation>jedes Ereignis als JSON-Objekt, eines pro Zeile, auf der
Standardausgabe</translation>
    </message>
    <message>
        <source>log every step of the check and the download on standard error</source>
        <translation>jeden Schritt von Prüfung und Übertragung auf der
Standardfehlerausgabe protokollieren</translation>
    </message>
    <message>
        <source>show the last N (10) checks and updates recorded on this
computer, oldest first, and exit; with --json as JSON lines</source>
        <translation>die letzten N (10) auf diesem Computer aufgezeichneten
Prüfungen und Updates zeigen, älteste zuerst, und beenden;
mit --json als JSON-Zeilen</translation>
    </message>
    <message>
        <source>describe every KORVEL QL-7 printer the vendor library finds:
where it is plugged in, whether it can be opened and, if
not, why; with --json one object per printer per line.
Exit status 0 when it found one, 4 when none</source>
        <translation>jeden KORVEL QL-7 beschreiben, den die Herstellerbibliothek
findet: wo er angeschlossen ist, ob er sich öffnen lässt und,
wenn nicht, warum; mit --json ein Objekt pro Drucker und Zeile.
Exit-Status 0, wenn einer gefunden wurde, 4, wenn keiner</translation>
    </message>
    <message>
        <source>act on the printer plugged in at LOCATION only (as --list
shows it, such as usb:1-3.2); others may be updated beside it</source>
        <translation>nur auf den Drucker am Anschluss LOCATION wirken (wie --list
ihn zeigt, etwa usb:1-3.2); andere können daneben aktualisiert
werden</translation>
    </message>
    <message>
        <source>check, or with --download update, every printer --list
shows, all at once, and end with a table of the results</source>
        <translation>jeden Drucker, den --list zeigt, gleichzeitig prüfen oder mit
--download aktualisieren; am Ende eine Tabelle der Ergebnisse</translation>
    </message>
    <message>
        <source>show this help and exit</source>
        <translation>diese Hilfe zeigen und beenden</translation>
    </message>
    <message>
        <source>show the version and exit</source>
        <translation>die Version zeigen und beenden</translation>
    </message>
    <message>
        <source>Usage:</source>
        <translation>Aufruf:</translation>
    </message>
    <message>
        <source>Checks the one connected KORVEL QL-7 printer and shows what the firmware
package installs and what the printer holds.</source>
        <translation>Prüft den einen angeschlossenen KORVEL QL-7 und zeigt, was das Firmware-Paket
installiert und was der Drucker enthält.</translation>
    </message>
    <message>
        <source>Exit status: 0 update available (check) or updated (--download), 1 other
failure, 2 usage error, 3 up to date, 4 no printer, 5 several printers,
6 printer busy or in error, 7 not compatible, 8 time-out, 9 failed transfer
or verification, 10 vendor library missing, 11 another update tool is
running, 12 (--all) not every printer ended updated, up to date or, when
checking, with an update available, 130 stopped with Ctrl-C.</source>
        <translation>Exit-Status: 0 Update verfügbar (Prüfung) oder aktualisiert (--download),
1 anderer Fehler, 2 Aufruffehler, 3 aktuell, 4 kein Drucker, 5 mehrere Drucker,
6 Drucker belegt oder im Fehler, 7 nicht kompatibel, 8 Zeitüberschreitung,
9 Übertragung oder Prüfung fehlgeschlagen, 10 Herstellerbibliothek fehlt,
11 ein anderes Update-Tool läuft, 12 (--all) nicht jeder Drucker endete
aktualisiert, aktuell oder (bei einer Prüfung) mit verfügbarem Update,
130 mit Strg-C abgebrochen.</translation>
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
