<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>DSPDevice</name>
    <message>
        <source>Frequency sweep in progress ...</source>
        <translation>Frequenzdurchlauf läuft ...</translation>
    </message>
    <message>
        <source>Frequency sweep is complete!</source>
        <translation>Frequenzdurchlauf abgeschlossen!</translation>
    </message>
    <message>
        <source>Delay and phase testing is in progress ...</source>
        <translation>Laufzeit- und Phasentest läuft ...</translation>
    </message>
    <message>
        <source>Delay and phase testing is complete!</source>
        <translation>Laufzeit- und Phasentest abgeschlossen!</translation>
    </message>
    <message>
        <source>Data error, please re-burn the firmware!</source>
        <translation>Datenfehler, bitte die Firmware neu aufspielen!</translation>
    </message>
    <message>
        <source>Upgrade timeout, please re-plug the USB, and then try to upgrade again!</source>
        <translation>Zeitüberschreitung beim Upgrade, bitte USB neu einstecken und das Upgrade erneut versuchen!</translation>
    </message>
</context>
<context>
    <name>DelayCloser</name>
    <message>
        <source>Warning!!!</source>
        <translation>Warnung!!!</translation>
    </message>
    <message>
        <source>The program has been opened, please check!</source>
        <translation>Das Programm ist bereits geöffnet, bitte prüfen!</translation>
    </message>
</context>
<context>
    <name>EqChartPanel</name>
    <message>
        <source>BYPASS EQ</source>
        <translation>EQ AUS</translation>
    </message>
    <message>
        <source>RESET EQ</source>
        <translation>EQ-RESET</translation>
    </message>
    <message>
        <source>Are you sure to reset EQ to default?</source>
        <translation>EQ wirklich auf die Standardwerte zurücksetzen?</translation>
    </message>
    <message>
        <source>Reset EQ</source>
        <translation>EQ zurücksetzen</translation>
    </message>
</context>
<context>
    <name>EqSetupPanel</name>
    <message>
        <source>DISPLAY</source>
        <translation>ANZEIGE</translation>
    </message>
    <message>
        <source>X-EQ LINK</source>
        <translation>EQ-KOPPL.</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>EQ SETUP</source>
        <translation>EQ-EINSTELLUNG</translation>
    </message>
    <message>
        <source>CH1</source>
        <translation>K1</translation>
    </message>
    <message>
        <source>CH2</source>
        <translation>K2</translation>
    </message>
    <message>
        <source>CH3</source>
        <translation>K3</translation>
    </message>
    <message>
        <source>CH4</source>
        <translation>K4</translation>
    </message>
    <message>
        <source>CH5</source>
        <translation>K5</translation>
    </message>
    <message>
        <source>CH6</source>
        <translation>K6</translation>
    </message>
    <message>
        <source>CH7</source>
        <translation>K7</translation>
    </message>
    <message>
        <source>CH8</source>
        <translation>K8</translation>
    </message>
    <message>
        <source>CH9</source>
        <translation>K9</translation>
    </message>
    <message>
        <source>CH10</source>
        <translation>K10</translation>
    </message>
    <message>
        <source>CH11</source>
        <translation>K11</translation>
    </message>
    <message>
        <source>CH12</source>
        <translation>K12</translation>
    </message>
    <message>
        <source>CH13</source>
        <translation>K13</translation>
    </message>
    <message>
        <source>CH14</source>
        <translation>K14</translation>
    </message>
    <message>
        <source>CH15</source>
        <translation>K15</translation>
    </message>
    <message>
        <source>CH16</source>
        <translation>K16</translation>
    </message>
</context>
<context>
    <name>I16O16Param</name>
    <message>
        <source>Loading failed !</source>
        <translation>Laden fehlgeschlagen !</translation>
    </message>
    <message>
        <source>Loading ... %1%</source>
        <translation>Laden ... %1%</translation>
    </message>
    <message>
        <source>Reading ... %1%</source>
        <translation>Lesen ... %1%</translation>
    </message>
    <message>
        <source>Writing ... %1%</source>
        <translation>Schreiben ... %1%</translation>
    </message>
    <message>
        <source>Sending app ... %1%</source>
        <translation>Firmware wird gesendet ... %1%</translation>
    </message>
    <message>
        <source>Sending Remote app ... %1%</source>
        <translation>Fernbedienungs-Firmware wird gesendet ... %1%</translation>
    </message>
    <message>
        <source>Upgrading</source>
        <translation>Aktualisierung</translation>
    </message>
    <message>
        <source>DSP Version: </source>
        <translation>DSP-Version: </translation>
    </message>
    <message>
        <source>disconnected</source>
        <translation>nicht verbunden</translation>
    </message>
    <message>
        <source>Send request failed !</source>
        <translation>Anfrage konnte nicht gesendet werden !</translation>
    </message>
    <message>
        <source>Read data failed !</source>
        <translation>Daten konnten nicht gelesen werden !</translation>
    </message>
    <message>
        <source>Write data failed !</source>
        <translation>Daten konnten nicht geschrieben werden !</translation>
    </message>
    <message>
        <source>The device will be restored to the factory settings and all configurations will be erased. Do you want to continue?</source>
        <translation>Das Gerät wird auf die Werkseinstellungen zurückgesetzt und alle Einstellungen werden gelöscht. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>Factory reset failed !</source>
        <translation>Zurücksetzen auf Werkseinstellungen fehlgeschlagen !</translation>
    </message>
    <message>
        <source>Factory reseting, please wait ...</source>
        <translation>Werkseinstellungen werden wiederhergestellt, bitte warten ...</translation>
    </message>
    <message>
        <source>Factory reset success !</source>
        <translation>Werkseinstellungen wiederhergestellt !</translation>
    </message>
    <message>
        <source>Select a upgrade file ...</source>
        <translation>Aktualisierungsdatei auswählen ...</translation>
    </message>
    <message>
        <source>Invaid package ! continue?</source>
        <translation>Ungültiges Paket ! Fortfahren?</translation>
    </message>
    <message>
        <source>Invaid package ! Please select the correct upgrade file</source>
        <translation>Ungültiges Paket ! Bitte wählen Sie die richtige Aktualisierungsdatei</translation>
    </message>
    <message>
        <source>Device will reboot and enter upgrade process! Do you want continue ?</source>
        <translation>Das Gerät startet neu und beginnt die Aktualisierung! Möchten Sie fortfahren ?</translation>
    </message>
    <message>
        <source>Prepare for upgrade ...</source>
        <translation>Aktualisierung wird vorbereitet ...</translation>
    </message>
    <message>
        <source>Prepare for remote upgrade ...</source>
        <translation>Aktualisierung der Fernbedienung wird vorbereitet ...</translation>
    </message>
    <message>
        <source>Reset device ...</source>
        <translation>Gerät wird neu gestartet ...</translation>
    </message>
    <message>
        <source>Reset DSP failed !</source>
        <translation>Neustart des DSP fehlgeschlagen !</translation>
    </message>
    <message>
        <source>Waiting device ready to upgrade ...</source>
        <translation>Warten, bis das Gerät zur Aktualisierung bereit ist ...</translation>
    </message>
    <message>
        <source>Prepare upgrading, app size:%1 ...</source>
        <translation>Aktualisierung wird vorbereitet, Größe der Firmware: %1 ...</translation>
    </message>
    <message>
        <source>Prepare Remote upgrading, app size:%1 ...</source>
        <translation>Aktualisierung der Fernbedienung wird vorbereitet, Größe der Firmware: %1 ...</translation>
    </message>
    <message>
        <source>Upgrade success!</source>
        <translation>Aktualisierung erfolgreich!</translation>
    </message>
    <message>
        <source>Remote upgrade success!</source>
        <translation>Aktualisierung der Fernbedienung erfolgreich!</translation>
    </message>
    <message>
        <source>Upgrade failed, recived crc(%1), need(%2) !</source>
        <translation>Aktualisierung fehlgeschlagen, Prüfsumme erhalten (%1), erwartet (%2) !</translation>
    </message>
    <message>
        <source>Remote upgrade failed, recived crc(%1), need(%2) !</source>
        <translation>Aktualisierung der Fernbedienung fehlgeschlagen, Prüfsumme erhalten (%1), erwartet (%2) !</translation>
    </message>
    <message>
        <source>Upgrade timeout, please re-plug the USB, and then try again!</source>
        <translation>Zeitüberschreitung bei der Aktualisierung, bitte USB neu einstecken und erneut versuchen!</translation>
    </message>
    <message>
        <source>Remote upgrade timeout, please re-plug the USB, and then try again!</source>
        <translation>Zeitüberschreitung bei der Aktualisierung der Fernbedienung, bitte USB neu einstecken und erneut versuchen!</translation>
    </message>
    <message>
        <source>Upgrade failed, please re-plug the USB, and then try again!</source>
        <translation>Aktualisierung fehlgeschlagen, bitte USB neu einstecken und erneut versuchen!</translation>
    </message>
    <message>
        <source>Remote upgrade failed, please re-plug the USB, and then try again!</source>
        <translation>Aktualisierung der Fernbedienung fehlgeschlagen, bitte USB neu einstecken und erneut versuchen!</translation>
    </message>
    <message>
        <source>Select a Remote upgrade file ...</source>
        <translation>Aktualisierungsdatei der Fernbedienung auswählen ...</translation>
    </message>
    <message>
        <source>Remote Device will reboot and enter upgrade process! Do you want continue ?</source>
        <translation>Die Fernbedienung startet neu und beginnt die Aktualisierung! Möchten Sie fortfahren ?</translation>
    </message>
</context>
<context>
    <name>I8O12Param</name>
    <message>
        <source>Loading failed !</source>
        <translation>Laden fehlgeschlagen !</translation>
    </message>
    <message>
        <source>Loading ... %1%</source>
        <translation>Laden ... %1%</translation>
    </message>
    <message>
        <source>Reading ... %1%</source>
        <translation>Lesen ... %1%</translation>
    </message>
    <message>
        <source>Writing ... %1%</source>
        <translation>Schreiben ... %1%</translation>
    </message>
    <message>
        <source>Sending app ... %1%</source>
        <translation>Firmware wird gesendet ... %1%</translation>
    </message>
    <message>
        <source>Sending Remote app ... %1%</source>
        <translation>Fernbedienungs-Firmware wird gesendet ... %1%</translation>
    </message>
    <message>
        <source>Upgrading</source>
        <translation>Aktualisierung</translation>
    </message>
    <message>
        <source>DSP Version: </source>
        <translation>DSP-Version: </translation>
    </message>
    <message>
        <source>disconnected</source>
        <translation>nicht verbunden</translation>
    </message>
    <message>
        <source>Send request failed !</source>
        <translation>Anfrage konnte nicht gesendet werden !</translation>
    </message>
    <message>
        <source>Read data failed !</source>
        <translation>Daten konnten nicht gelesen werden !</translation>
    </message>
    <message>
        <source>Write data failed !</source>
        <translation>Daten konnten nicht geschrieben werden !</translation>
    </message>
    <message>
        <source>The device will be restored to the factory settings and all configurations will be erased. Do you want to continue?</source>
        <translation>Das Gerät wird auf die Werkseinstellungen zurückgesetzt und alle Einstellungen werden gelöscht. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>Factory reset failed !</source>
        <translation>Zurücksetzen auf Werkseinstellungen fehlgeschlagen !</translation>
    </message>
    <message>
        <source>Factory reseting, please wait ...</source>
        <translation>Werkseinstellungen werden wiederhergestellt, bitte warten ...</translation>
    </message>
    <message>
        <source>Factory reset success !</source>
        <translation>Werkseinstellungen wiederhergestellt !</translation>
    </message>
    <message>
        <source>Select a upgrade file ...</source>
        <translation>Aktualisierungsdatei auswählen ...</translation>
    </message>
    <message>
        <source>Invaid package ! continue?</source>
        <translation>Ungültiges Paket ! Fortfahren?</translation>
    </message>
    <message>
        <source>Invaid package ! Please select the correct upgrade file</source>
        <translation>Ungültiges Paket ! Bitte wählen Sie die richtige Aktualisierungsdatei</translation>
    </message>
    <message>
        <source>Device will reboot and enter upgrade process! Do you want continue ?</source>
        <translation>Das Gerät startet neu und beginnt die Aktualisierung! Möchten Sie fortfahren ?</translation>
    </message>
    <message>
        <source>Prepare for upgrade ...</source>
        <translation>Aktualisierung wird vorbereitet ...</translation>
    </message>
    <message>
        <source>Prepare for remote upgrade ...</source>
        <translation>Aktualisierung der Fernbedienung wird vorbereitet ...</translation>
    </message>
    <message>
        <source>Reset device ...</source>
        <translation>Gerät wird neu gestartet ...</translation>
    </message>
    <message>
        <source>Reset DSP failed !</source>
        <translation>Neustart des DSP fehlgeschlagen !</translation>
    </message>
    <message>
        <source>Waiting device ready to upgrade ...</source>
        <translation>Warten, bis das Gerät zur Aktualisierung bereit ist ...</translation>
    </message>
    <message>
        <source>Prepare upgrading, app size:%1 ...</source>
        <translation>Aktualisierung wird vorbereitet, Größe der Firmware: %1 ...</translation>
    </message>
    <message>
        <source>Prepare Remote upgrading, app size:%1 ...</source>
        <translation>Aktualisierung der Fernbedienung wird vorbereitet, Größe der Firmware: %1 ...</translation>
    </message>
    <message>
        <source>Upgrade success!</source>
        <translation>Aktualisierung erfolgreich!</translation>
    </message>
    <message>
        <source>Remote upgrade success!</source>
        <translation>Aktualisierung der Fernbedienung erfolgreich!</translation>
    </message>
    <message>
        <source>Upgrade failed, recived crc(%1), need(%2) !</source>
        <translation>Aktualisierung fehlgeschlagen, Prüfsumme erhalten (%1), erwartet (%2) !</translation>
    </message>
    <message>
        <source>Remote upgrade failed, recived crc(%1), need(%2) !</source>
        <translation>Aktualisierung der Fernbedienung fehlgeschlagen, Prüfsumme erhalten (%1), erwartet (%2) !</translation>
    </message>
    <message>
        <source>Upgrade timeout, please re-plug the USB, and then try again!</source>
        <translation>Zeitüberschreitung bei der Aktualisierung, bitte USB neu einstecken und erneut versuchen!</translation>
    </message>
    <message>
        <source>Remote upgrade timeout, please re-plug the USB, and then try again!</source>
        <translation>Zeitüberschreitung bei der Aktualisierung der Fernbedienung, bitte USB neu einstecken und erneut versuchen!</translation>
    </message>
    <message>
        <source>Upgrade failed, please re-plug the USB, and then try again!</source>
        <translation>Aktualisierung fehlgeschlagen, bitte USB neu einstecken und erneut versuchen!</translation>
    </message>
    <message>
        <source>Remote upgrade failed, please re-plug the USB, and then try again!</source>
        <translation>Aktualisierung der Fernbedienung fehlgeschlagen, bitte USB neu einstecken und erneut versuchen!</translation>
    </message>
    <message>
        <source>Select a Remote upgrade file ...</source>
        <translation>Aktualisierungsdatei der Fernbedienung auswählen ...</translation>
    </message>
    <message>
        <source>Remote Device will reboot and enter upgrade process! Do you want continue ?</source>
        <translation>Die Fernbedienung startet neu und beginnt die Aktualisierung! Möchten Sie fortfahren ?</translation>
    </message>
    <message>
        <source>Write ... %1%</source>
        <translation>Schreiben ... %1%</translation>
    </message>
    <message>
        <source>Device will reboot and enter upgrade process! The system automatically restores the factory Settings. After the system restores the factory Settings, presets will be reset. You need to save the required preset in the PC before this step. Do you want continue ?</source>
        <translation>Das Gerät startet neu und beginnt die Aktualisierung! Danach werden automatisch die Werkseinstellungen wiederhergestellt und die Voreinstellungen zurückgesetzt. Speichern Sie benötigte Voreinstellungen vor diesem Schritt auf dem PC. Möchten Sie fortfahren ?</translation>
    </message>
    <message>
        <source>Wait for a minutes...</source>
        <translation>Bitte einen Moment warten...</translation>
    </message>
    <message>
        <source>A new version of the software can be upgraded. Whether to upgrade it?</source>
        <translation>Eine neue Softwareversion ist verfügbar. Jetzt aktualisieren?</translation>
    </message>
</context>
<context>
    <name>MasterVolPanel</name>
    <message>
        <source>MASTER VOLUME</source>
        <translation>LAUTSTÄRKE</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
</context>
<context>
    <name>MsgBox</name>
    <message>
        <source>Notice</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>NEIN</translation>
    </message>
    <message>
        <source>YES</source>
        <translation>JA</translation>
    </message>
</context>
<context>
    <name>OptionDialog</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Hinweis</translation>
    </message>
</context>
<context>
    <name>QuickFoctoryPanel</name>
    <message>
        <source>GRAPHIC</source>
        <translation>GRAFISCH</translation>
    </message>
    <message>
        <source>PARAMETRIC</source>
        <translation>PARAMETRISCH</translation>
    </message>
    <message>
        <source>Reset Output</source>
        <translation>Ausgänge zurücksetzen</translation>
    </message>
    <message>
        <source>QUICK FACTORY PRESET</source>
        <translation>WERKS-SCHNELLVORGABE</translation>
    </message>
    <message>
        <source>Are you sure to reset ALL settings to default?</source>
        <translation>Wirklich ALLE Einstellungen auf die Standardwerte zurücksetzen?</translation>
    </message>
    <message>
        <source>Reset All</source>
        <translation>Alles zurücksetzen</translation>
    </message>
    <message>
        <source>Quick Settings will change the high and low pass properties.Improper settings will damage the speaker,continue?</source>
        <translation>Die Schnelleinstellung ändert Hoch- und Tiefpass. Falsche Einstellungen können die Lautsprecher beschädigen. Fortfahren?</translation>
    </message>
    <message>
        <source>FRONT &amp; REAR
PLUS
SUBWOOFER</source>
        <translation>FRONT &amp; HECK
PLUS
SUBWOOFER</translation>
    </message>
    <message>
        <source>2-WAY FRONT
PLUS
SUBWOOFER</source>
        <translation>2-WEGE FRONT
PLUS
SUBWOOFER</translation>
    </message>
    <message>
        <source>3-WAY FRONT
PLUS
SUBWOOFER</source>
        <translation>3-WEGE FRONT
PLUS
SUBWOOFER</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
</context>
<context>
    <name>SpakerLocatePanel</name>
    <message>
        <source>SPEAKER LOCATION</source>
        <translation>LAUTSPRECHERPOSITION</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>NULL</source>
        <translation>KEINE</translation>
    </message>
    <message>
        <source>FL FULL</source>
        <translation>VL VOLL</translation>
    </message>
    <message>
        <source>FR FULL</source>
        <translation>VR VOLL</translation>
    </message>
    <message>
        <source>FL TW</source>
        <translation>VL HT</translation>
    </message>
    <message>
        <source>FR TW</source>
        <translation>VR HT</translation>
    </message>
    <message>
        <source>FL MR</source>
        <translation>VL MT</translation>
    </message>
    <message>
        <source>FR MR</source>
        <translation>VR MT</translation>
    </message>
    <message>
        <source>FL WF</source>
        <translation>VL TT</translation>
    </message>
    <message>
        <source>FR WF</source>
        <translation>VR TT</translation>
    </message>
    <message>
        <source>RL FULL</source>
        <translation>HL VOLL</translation>
    </message>
    <message>
        <source>RR FULL</source>
        <translation>HR VOLL</translation>
    </message>
    <message>
        <source>RL TW</source>
        <translation>HL HT</translation>
    </message>
    <message>
        <source>RR TW</source>
        <translation>HR HT</translation>
    </message>
    <message>
        <source>RL MR</source>
        <translation>HL MT</translation>
    </message>
    <message>
        <source>RR MR</source>
        <translation>HR MT</translation>
    </message>
    <message>
        <source>RL WF</source>
        <translation>HL TT</translation>
    </message>
    <message>
        <source>RR WF</source>
        <translation>HR TT</translation>
    </message>
    <message>
        <source>SUB1</source>
        <translation>SUB1</translation>
    </message>
    <message>
        <source>SUB2</source>
        <translation>SUB2</translation>
    </message>
    <message>
        <source>F CENTER FULL</source>
        <translation>M VOLL</translation>
    </message>
    <message>
        <source>F CENTER TW</source>
        <translation>M HT</translation>
    </message>
    <message>
        <source>F CENTER MR</source>
        <translation>M MT</translation>
    </message>
    <message>
        <source>F CENTER WF</source>
        <translation>M TT</translation>
    </message>
    <message>
        <source>SUB3</source>
        <translation>SUB3</translation>
    </message>
    <message>
        <source>SUB4</source>
        <translation>SUB4</translation>
    </message>
</context>
<context>
    <name>ChSelButton</name>
    <message>
        <source>CH</source>
        <translation>K</translation>
    </message>
</context>
<context>
    <name>ChnTypeCfgMenu</name>
    <message>
        <source>NULL</source>
        <translation>KEINE</translation>
    </message>
    <message>
        <source>FL FULL</source>
        <translation>VL VOLL</translation>
    </message>
    <message>
        <source>FR FULL</source>
        <translation>VR VOLL</translation>
    </message>
    <message>
        <source>FL TW</source>
        <translation>VL HT</translation>
    </message>
    <message>
        <source>FR TW</source>
        <translation>VR HT</translation>
    </message>
    <message>
        <source>FL MR</source>
        <translation>VL MT</translation>
    </message>
    <message>
        <source>FR MR</source>
        <translation>VR MT</translation>
    </message>
    <message>
        <source>FL WF</source>
        <translation>VL TT</translation>
    </message>
    <message>
        <source>FR WF</source>
        <translation>VR TT</translation>
    </message>
    <message>
        <source>CENTER FULL</source>
        <translation>M VOLL</translation>
    </message>
    <message>
        <source>CENTER TW</source>
        <translation>M HT</translation>
    </message>
    <message>
        <source>CENTER MR</source>
        <translation>M MT</translation>
    </message>
    <message>
        <source>CENTER WF</source>
        <translation>M TT</translation>
    </message>
    <message>
        <source>RL TW</source>
        <translation>HL HT</translation>
    </message>
    <message>
        <source>RR TW</source>
        <translation>HR HT</translation>
    </message>
    <message>
        <source>RL MR</source>
        <translation>HL MT</translation>
    </message>
    <message>
        <source>RR MR</source>
        <translation>HR MT</translation>
    </message>
    <message>
        <source>RL FULL</source>
        <translation>HL VOLL</translation>
    </message>
    <message>
        <source>RR FULL</source>
        <translation>HR VOLL</translation>
    </message>
    <message>
        <source>RL WF</source>
        <translation>HL TT</translation>
    </message>
    <message>
        <source>RR WF</source>
        <translation>HR TT</translation>
    </message>
    <message>
        <source>SUB1</source>
        <translation>SUB1</translation>
    </message>
    <message>
        <source>SUB2</source>
        <translation>SUB2</translation>
    </message>
    <message>
        <source>SUB3</source>
        <translation>SUB3</translation>
    </message>
    <message>
        <source>SUB4</source>
        <translation>SUB4</translation>
    </message>
</context>
<context>
    <name>EqConfigReference</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>ENABLE</source>
        <translation>AKTIV</translation>
    </message>
    <message>
        <source>TYPE</source>
        <translation>TYP</translation>
    </message>
    <message>
        <source>FREQ</source>
        <translation>FREQ</translation>
    </message>
    <message>
        <source>GAIN</source>
        <translation>PEGEL</translation>
    </message>
    <message>
        <source>Q</source>
        <translation>Q</translation>
    </message>
</context>
<context>
    <name>EqConfigWidget</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>PEAK</source>
        <translation>PEAK</translation>
    </message>
    <message>
        <source>APF1</source>
        <translation>APF1</translation>
    </message>
    <message>
        <source>APF2</source>
        <translation>APF2</translation>
    </message>
</context>
<context>
    <name>ConfigManger</name>
    <message>
        <source>The device parameters have not been loaded, nothing was saved !</source>
        <translation>Die Geräteparameter wurden nicht geladen, nichts wurde gespeichert !</translation>
    </message>
    <message>
        <source>Select a file to save scene ...</source>
        <translation>Datei zum Speichern der Szene wählen ...</translation>
    </message>
    <message>
        <source>Reading scene %1 from device ...</source>
        <translation>Szene %1 wird vom Gerät gelesen ...</translation>
    </message>
    <message>
        <source>Write scene %1 to file ...</source>
        <translation>Szene %1 wird in Datei geschrieben ...</translation>
    </message>
    <message>
        <source>Write scene %1 to file successful !</source>
        <translation>Szene %1 erfolgreich in Datei geschrieben !</translation>
    </message>
    <message>
        <source>Write scene %1 to file failed !</source>
        <translation>Schreiben von Szene %1 in Datei fehlgeschlagen !</translation>
    </message>
    <message>
        <source>Writing current scene configuration to file...</source>
        <translation>Aktuelle Szenenkonfiguration wird in Datei geschrieben...</translation>
    </message>
    <message>
        <source>Save the current scene configuration to the file successfully!</source>
        <translation>Aktuelle Szenenkonfiguration erfolgreich in Datei gespeichert!</translation>
    </message>
    <message>
        <source>Save the current scene configuration to the file failed!</source>
        <translation>Speichern der aktuellen Szenenkonfiguration in Datei fehlgeschlagen!</translation>
    </message>
    <message>
        <source>No valid scene !</source>
        <translation>Keine gültige Szene !</translation>
    </message>
    <message>
        <source>Select a directory to save scene ...</source>
        <translation>Ordner zum Speichern der Szenen wählen ...</translation>
    </message>
    <message>
        <source>Read scene %1 ...</source>
        <translation>Szene %1 wird gelesen ...</translation>
    </message>
    <message>
        <source>Read scene %1 failed !</source>
        <translation>Lesen von Szene %1 fehlgeschlagen !</translation>
    </message>
    <message>
        <source>Export scene finished !</source>
        <translation>Szenenexport abgeschlossen !</translation>
    </message>
    <message>
        <source>Import to scene ...</source>
        <translation>In Szene importieren ...</translation>
    </message>
    <message>
        <source>Select scene file ...</source>
        <translation>Szenendatei wählen ...</translation>
    </message>
    <message>
        <source>Write data to scene %1 ...</source>
        <translation>Daten werden in Szene %1 geschrieben ...</translation>
    </message>
    <message>
        <source>Write data to scene %1 success !</source>
        <translation>Daten erfolgreich in Szene %1 geschrieben !</translation>
    </message>
    <message>
        <source>Write data to scene %1 failed !</source>
        <translation>Schreiben der Daten in Szene %1 fehlgeschlagen !</translation>
    </message>
    <message>
        <source>Refresh parameter ...</source>
        <translation>Parameter werden aktualisiert ...</translation>
    </message>
    <message>
        <source>Refresh parameter failed !</source>
        <translation>Aktualisieren der Parameter fehlgeschlagen !</translation>
    </message>
    <message>
        <source>Select a scene file to import ...</source>
        <translation>Zu importierende Szenendatei wählen ...</translation>
    </message>
    <message>
        <source>The selected file is invalid!</source>
        <translation>Die gewählte Datei ist ungültig!</translation>
    </message>
    <message>
        <source>Importing scene file ...</source>
        <translation>Szenendatei wird importiert ...</translation>
    </message>
    <message>
        <source>Scene file imported successfully!</source>
        <translation>Szenendatei erfolgreich importiert!</translation>
    </message>
    <message>
        <source>Scene file imported failed!</source>
        <translation>Import der Szenendatei fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Select scene files ...</source>
        <translation>Szenendateien wählen ...</translation>
    </message>
    <message>
        <source>Import scene finished !</source>
        <translation>Szenenimport abgeschlossen !</translation>
    </message>
    <message>
        <source>Loading default scene ...</source>
        <translation>Standardszene wird geladen ...</translation>
    </message>
    <message>
        <source>Load default scene %1 failed !</source>
        <translation>Laden der Standardszene %1 fehlgeschlagen !</translation>
    </message>
    <message>
        <source>Select a scene ...</source>
        <translation>Szene wählen ...</translation>
    </message>
    <message>
        <source>Save scene %1 as default successful !</source>
        <translation>Szene %1 erfolgreich als Standard gespeichert !</translation>
    </message>
    <message>
        <source>Failed to save scene %1 as default !</source>
        <translation>Speichern von Szene %1 als Standard fehlgeschlagen !</translation>
    </message>
    <message>
        <source>Deleting default scene ...</source>
        <translation>Standardszene wird gelöscht ...</translation>
    </message>
    <message>
        <source>Delete default sence successfully !</source>
        <translation>Standardszene erfolgreich gelöscht !</translation>
    </message>
    <message>
        <source>Delete default sence failed !</source>
        <translation>Löschen der Standardszene fehlgeschlagen !</translation>
    </message>
</context>
<context>
    <name>SceneSelector</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
</context>
<context>
    <name>SceneFileSelctor</name>
    <message>
        <source>Select sence files ...</source>
        <translation>Szenendateien wählen ...</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>Look up ...</source>
        <translation>Suchen ...</translation>
    </message>
    <message>
        <source>Select scene files ...</source>
        <translation>Szenendateien wählen ...</translation>
    </message>
    <message>
        <source>Invalid scene file !</source>
        <translation>Ungültige Szenendatei !</translation>
    </message>
</context>
<context>
    <name>MainPanel</name>
    <message>
        <source>Loading ...</source>
        <translation>Laden ...</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Device mismatch...</source>
        <translation>Gerät passt nicht ...</translation>
    </message>
</context>
<context>
    <name>WndTitleBar</name>
    <message>
        <source>Diagnostic</source>
        <translation>Diagnose</translation>
    </message>
    <message>
        <source>Save to scene ...</source>
        <translation>In Szene speichern ...</translation>
    </message>
    <message>
        <source>The scene has not been saved. If you exit, you will lose the current scene data. Do you want to exit?</source>
        <translation>Die Szene wurde nicht gespeichert. Wenn Sie jetzt beenden, gehen die aktuellen Szenendaten verloren. Wirklich beenden?</translation>
    </message>
</context>
<context>
    <name>LineEditScenePanel</name>
    <message>
        <source>WRITE</source>
        <translation>Sichern</translation>
    </message>
    <message>
        <source>READ</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>DELETE</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Saving ... %1%</source>
        <translation>Speichern ... %1%</translation>
    </message>
    <message>
        <source>Failed to save current configuration !</source>
        <translation>Speichern der aktuellen Konfiguration fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Loading ...</source>
        <translation>Laden ...</translation>
    </message>
    <message>
        <source>Delete sence %1 ...</source>
        <translation>Szene %1 wird gelöscht ...</translation>
    </message>
    <message>
        <source>Delete sence %1 successfully !</source>
        <translation>Szene %1 erfolgreich gelöscht!</translation>
    </message>
    <message>
        <source>Delete sence %1 failed !</source>
        <translation>Löschen von Szene %1 fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Failed to read scene %1 !</source>
        <translation>Lesen von Szene %1 fehlgeschlagen!</translation>
    </message>
    <message>
        <source>InValid name</source>
        <translation>Ungültiger Name</translation>
    </message>
    <message>
        <source>Save Scene %1?</source>
        <translation>Szene %1 speichern?</translation>
    </message>
    <message>
        <source>Read Scene %1?</source>
        <translation>Szene %1 lesen?</translation>
    </message>
    <message>
        <source>Delete Scene %1?</source>
        <translation>Szene %1 löschen?</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
</context>
<context>
    <name>ScenePanel</name>
    <message>
        <source>WRITE</source>
        <translation>Sichern</translation>
    </message>
    <message>
        <source>READ</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>DELETE</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Saving ... %1%</source>
        <translation>Speichern ... %1%</translation>
    </message>
    <message>
        <source>Failed to save current configuration !</source>
        <translation>Speichern der aktuellen Konfiguration fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Loading ...</source>
        <translation>Laden ...</translation>
    </message>
    <message>
        <source>Delete sence %1 ...</source>
        <translation>Szene %1 wird gelöscht ...</translation>
    </message>
    <message>
        <source>Delete sence %1 successfully !</source>
        <translation>Szene %1 erfolgreich gelöscht!</translation>
    </message>
    <message>
        <source>Delete sence %1 failed !</source>
        <translation>Löschen von Szene %1 fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Failed to read scene %1 !</source>
        <translation>Lesen von Szene %1 fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
</context>
<context>
    <name>EqConfigPanel</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
</context>
<context>
    <name>ChnParaSetPanel</name>
    <message>
        <source>NULL</source>
        <translation>KEINE</translation>
    </message>
    <message>
        <source>FL FULL</source>
        <translation>VL VOLL</translation>
    </message>
    <message>
        <source>FR FULL</source>
        <translation>VR VOLL</translation>
    </message>
    <message>
        <source>FL TW</source>
        <translation>VL HT</translation>
    </message>
    <message>
        <source>FR TW</source>
        <translation>VR HT</translation>
    </message>
    <message>
        <source>FL MR</source>
        <translation>VL MT</translation>
    </message>
    <message>
        <source>FR MR</source>
        <translation>VR MT</translation>
    </message>
    <message>
        <source>FL WF</source>
        <translation>VL TT</translation>
    </message>
    <message>
        <source>FR WF</source>
        <translation>VR TT</translation>
    </message>
    <message>
        <source>RL FULL</source>
        <translation>HL VOLL</translation>
    </message>
    <message>
        <source>RR FULL</source>
        <translation>HR VOLL</translation>
    </message>
    <message>
        <source>RL TW</source>
        <translation>HL HT</translation>
    </message>
    <message>
        <source>RR TW</source>
        <translation>HR HT</translation>
    </message>
    <message>
        <source>RL MR</source>
        <translation>HL MT</translation>
    </message>
    <message>
        <source>RR MR</source>
        <translation>HR MT</translation>
    </message>
    <message>
        <source>RL WF</source>
        <translation>HL TT</translation>
    </message>
    <message>
        <source>RR WF</source>
        <translation>HR TT</translation>
    </message>
    <message>
        <source>F CENTER FULL</source>
        <translation>M VOLL</translation>
    </message>
    <message>
        <source>F CENTER TW</source>
        <translation>M HT</translation>
    </message>
    <message>
        <source>F CENTER MR</source>
        <translation>M MT</translation>
    </message>
    <message>
        <source>F CENTER WF</source>
        <translation>M TT</translation>
    </message>
    <message>
        <source>ROUND L</source>
        <translation>RUND L</translation>
    </message>
    <message>
        <source>ROUND R</source>
        <translation>RUND R</translation>
    </message>
    <message>
        <source>D Piller L</source>
        <translation>D-SÄULE L</translation>
    </message>
    <message>
        <source>D Piller R</source>
        <translation>D-SÄULE R</translation>
    </message>
    <message>
        <source>SUB1</source>
        <translation>SUB1</translation>
    </message>
    <message>
        <source>SUB2</source>
        <translation>SUB2</translation>
    </message>
    <message>
        <source>SUB3</source>
        <translation>SUB3</translation>
    </message>
    <message>
        <source>SUB4</source>
        <translation>SUB4</translation>
    </message>
</context>
<context>
    <name>ChnParaSetTitle</name>
    <message>
        <source>CH</source>
        <translation>KN</translation>
    </message>
    <message>
        <source>VOLUME</source>
        <translation>LAUTSTÄRKE</translation>
    </message>
    <message>
        <source>CLIPE</source>
        <translation>CLIP</translation>
    </message>
    <message>
        <source>PHASE</source>
        <translation>PHASE</translation>
    </message>
    <message>
        <source>HPF</source>
        <translation>HP</translation>
    </message>
    <message>
        <source>SLOPE</source>
        <translation>FLANKE</translation>
    </message>
    <message>
        <source>LPF</source>
        <translation>TP</translation>
    </message>
    <message>
        <source>SPEAKER</source>
        <translation>LAUTSPR.</translation>
    </message>
    <message>
        <source>DELAY</source>
        <translation>VERZ.</translation>
    </message>
</context>
<context>
    <name>SpinBoxAndSlider</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
</context>
<context>
    <name>InputMixWidget</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>EIN</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>AUS</translation>
    </message>
</context>
<context>
    <name>InputChWidget</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>INPUT CH</source>
        <translation>EINGANG</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>EIN</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>AUS</translation>
    </message>
    <message>
        <source>HIGH-IN</source>
        <translation>HL-EIN</translation>
    </message>
    <message>
        <source>AUX </source>
        <translation>AUX </translation>
    </message>
    <message>
        <source>LOW-IN</source>
        <translation>CINCH </translation>
    </message>
    <message>
        <source>BT </source>
        <translation>BT </translation>
    </message>
    <message>
        <source>SPD </source>
        <translation>SPD </translation>
    </message>
    <message>
        <source>DSD </source>
        <translation>DSD </translation>
    </message>
    <message>
        <source>USB </source>
        <translation>USB </translation>
    </message>
    <message>
        <source>LCH</source>
        <translation>LI</translation>
    </message>
    <message>
        <source>RCH</source>
        <translation>RE</translation>
    </message>
</context>
<context>
    <name>SubMixPanel</name>
    <message>
        <source>HIGH-IN</source>
        <translation>HOCHPEGEL</translation>
    </message>
    <message>
        <source>LOW-IN</source>
        <translation>NIEDERPEGEL</translation>
    </message>
    <message>
        <source>AUX</source>
        <translation>AUX</translation>
    </message>
    <message>
        <source>BT</source>
        <translation>BT</translation>
    </message>
    <message>
        <source>SPDIF</source>
        <translation>SPDIF</translation>
    </message>
    <message>
        <source>DSD</source>
        <translation>DSD</translation>
    </message>
    <message>
        <source>USB</source>
        <translation>USB</translation>
    </message>
    <message>
        <source>OTG</source>
        <translation>OTG</translation>
    </message>
    <message>
        <source>30%</source>
        <translation>30 %</translation>
    </message>
    <message>
        <source>50%</source>
        <translation>50 %</translation>
    </message>
    <message>
        <source>80%</source>
        <translation>80 %</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100 %</translation>
    </message>
    <message>
        <source>MIX SOURCE</source>
        <translation>MIX-QUELLE</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>AUS</translation>
    </message>
</context>
<context>
    <name>NoiseSetView</name>
    <message>
        <source>Gate Switch</source>
        <translation>Gate-Schalter</translation>
    </message>
    <message>
        <source>Threshold Level</source>
        <translation>Schwellenpegel</translation>
    </message>
    <message>
        <source>Threshold Trigger Time</source>
        <translation>Auslösezeit</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>EIN</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>AUS</translation>
    </message>
    <message>
        <source>Noise Gate</source>
        <translation>Rauschsperre</translation>
    </message>
</context>
<context>
    <name>ResetOutputPanel</name>
    <message>
        <source>LPF Type</source>
        <translation>TP-Typ</translation>
    </message>
    <message>
        <source>HPF Type</source>
        <translation>HP-Typ</translation>
    </message>
    <message>
        <source>BUTTER</source>
        <translation>BUTTER</translation>
    </message>
    <message>
        <source>BESSEL</source>
        <translation>BESSEL</translation>
    </message>
    <message>
        <source>LINKWITZ</source>
        <translation>LINKWITZ</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
</context>
<context>
    <name>AboutDialog</name>
    <message>
        <source>PC SW Version: %1</source>
        <translation>PC-Softwareversion: %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>BT Version: %1</source>
        <translation>BT-Version: %1</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
</context>
<context>
    <name>RouterInputSelPanel</name>
    <message>
        <source>HIGH-IN</source>
        <translation>HOCHPEGEL</translation>
    </message>
    <message>
        <source>LOW-IN</source>
        <translation>NIEDERPEGEL</translation>
    </message>
    <message>
        <source>AUX</source>
        <translation>AUX</translation>
    </message>
    <message>
        <source>BT</source>
        <translation>BT</translation>
    </message>
    <message>
        <source>SPDIF</source>
        <translation>SPDIF</translation>
    </message>
    <message>
        <source>DSD</source>
        <translation>DSD</translation>
    </message>
    <message>
        <source>USB</source>
        <translation>USB</translation>
    </message>
    <message>
        <source>OTG</source>
        <translation>OTG</translation>
    </message>
    <message>
        <source>LCH</source>
        <translation>L</translation>
    </message>
    <message>
        <source>RCH</source>
        <translation>R</translation>
    </message>
    <message>
        <source>HIGH-IN </source>
        <translation>HOCH </translation>
    </message>
    <message>
        <source>LOW-IN </source>
        <translation>NIEDER </translation>
    </message>
    <message>
        <source>AUX </source>
        <translation>AUX </translation>
    </message>
    <message>
        <source>BT </source>
        <translation>BT </translation>
    </message>
    <message>
        <source>SPD </source>
        <translation>SPD </translation>
    </message>
    <message>
        <source>DSD </source>
        <translation>DSD </translation>
    </message>
    <message>
        <source>USB </source>
        <translation>USB </translation>
    </message>
    <message>
        <source>OTG </source>
        <translation>OTG </translation>
    </message>
</context>
<context>
    <name>RouterOutputSelPanel</name>
    <message>
        <source>CH %1</source>
        <translation>K %1</translation>
    </message>
</context>
<context>
    <name>InputMixerPanel</name>
    <message>
        <source>CH</source>
        <translation>K</translation>
    </message>
    <message>
        <source>INPUT MIXER</source>
        <translation>EINGANGSMISCHER</translation>
    </message>
    <message>
        <source>HIGH-IN</source>
        <translation>HOCHPEGEL</translation>
    </message>
    <message>
        <source>LOW-IN</source>
        <translation>NIEDERPEGEL</translation>
    </message>
    <message>
        <source>AUX</source>
        <translation>AUX</translation>
    </message>
    <message>
        <source>BT</source>
        <translation>BT</translation>
    </message>
    <message>
        <source>SPDIF</source>
        <translation>SPDIF</translation>
    </message>
    <message>
        <source>DSD</source>
        <translation>DSD</translation>
    </message>
    <message>
        <source>USB</source>
        <translation>USB</translation>
    </message>
    <message>
        <source>OTG</source>
        <translation>OTG</translation>
    </message>
</context>
<context>
    <name>MenuBarPanel</name>
    <message>
        <source>HI IN</source>
        <translation>HI IN</translation>
    </message>
    <message>
        <source>LOW IN</source>
        <translation>LOW IN</translation>
    </message>
    <message>
        <source>AUX</source>
        <translation>AUX</translation>
    </message>
    <message>
        <source>BT</source>
        <translation>BT</translation>
    </message>
    <message>
        <source>SPDIF</source>
        <translation>SPDIF</translation>
    </message>
    <message>
        <source>DSD</source>
        <translation>DSD</translation>
    </message>
    <message>
        <source>USB</source>
        <translation>USB</translation>
    </message>
    <message>
        <source>OTG</source>
        <translation>OTG</translation>
    </message>
    <message>
        <source>MAIN SOURCE</source>
        <translation>HAUPTQUELLE</translation>
    </message>
    <message>
        <source>DISCONNECT</source>
        <translation>GETRENNT</translation>
    </message>
    <message>
        <source>CONNECTED</source>
        <translation>VERBUNDEN</translation>
    </message>
    <message>
        <source>INPUT MIXER</source>
        <translation>MIXER</translation>
    </message>
    <message>
        <source>SAVE FILE</source>
        <translation>DATEI</translation>
    </message>
    <message>
        <source>SETTINGS</source>
        <translation>OPTIONEN</translation>
    </message>
    <message>
        <source>Load Default Scene</source>
        <translation>Standardszene laden</translation>
    </message>
    <message>
        <source>Save As Default Scene</source>
        <translation>Als Standardszene speichern</translation>
    </message>
    <message>
        <source>Delete Default Scene</source>
        <translation>Standardszene löschen</translation>
    </message>
    <message>
        <source>Load Preset From File</source>
        <translation>Preset aus Datei laden</translation>
    </message>
    <message>
        <source>Save Preset To File</source>
        <translation>Preset in Datei speichern</translation>
    </message>
    <message>
        <source>Firmware Upgrade</source>
        <translation>Firmware-Update</translation>
    </message>
    <message>
        <source>Remote Firmware Upgrade</source>
        <translation>Firmware-Update der Fernbedienung</translation>
    </message>
    <message>
        <source>Remout</source>
        <translation>Fernbedienungsverzögerung</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Factory Reset</source>
        <translation>Werkseinstellungen</translation>
    </message>
    <message>
        <source>Noise Gate</source>
        <translation>Rauschsperre</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
</context>
<context>
    <name>DataManager</name>
    <message>
        <source>NULL</source>
        <translation>KEINE</translation>
    </message>
    <message>
        <source>FL FULL</source>
        <translation>VL VOLL</translation>
    </message>
    <message>
        <source>FR FULL</source>
        <translation>VR VOLL</translation>
    </message>
    <message>
        <source>FL TW</source>
        <translation>VL HT</translation>
    </message>
    <message>
        <source>FR TW</source>
        <translation>VR HT</translation>
    </message>
    <message>
        <source>FL MR</source>
        <translation>VL MT</translation>
    </message>
    <message>
        <source>FR MR</source>
        <translation>VR MT</translation>
    </message>
    <message>
        <source>FL WF</source>
        <translation>VL TT</translation>
    </message>
    <message>
        <source>FR WF</source>
        <translation>VR TT</translation>
    </message>
    <message>
        <source>RL FULL</source>
        <translation>HL VOLL</translation>
    </message>
    <message>
        <source>RR FULL</source>
        <translation>HR VOLL</translation>
    </message>
    <message>
        <source>RL TW</source>
        <translation>HL HT</translation>
    </message>
    <message>
        <source>RR TW</source>
        <translation>HR HT</translation>
    </message>
    <message>
        <source>RL MR</source>
        <translation>HL MT</translation>
    </message>
    <message>
        <source>RR MR</source>
        <translation>HR MT</translation>
    </message>
    <message>
        <source>RL WF</source>
        <translation>HL TT</translation>
    </message>
    <message>
        <source>RR WF</source>
        <translation>HR TT</translation>
    </message>
    <message>
        <source>SUB1</source>
        <translation>SUB1</translation>
    </message>
    <message>
        <source>SUB2</source>
        <translation>SUB2</translation>
    </message>
    <message>
        <source>CENTER FULL</source>
        <translation>M VOLL</translation>
    </message>
    <message>
        <source>CENTER TW</source>
        <translation>M HT</translation>
    </message>
    <message>
        <source>CENTER MR</source>
        <translation>M MT</translation>
    </message>
    <message>
        <source>CENTER WF</source>
        <translation>M TT</translation>
    </message>
    <message>
        <source>ROUND L</source>
        <translation>RUND L</translation>
    </message>
    <message>
        <source>ROUND R</source>
        <translation>RUND R</translation>
    </message>
    <message>
        <source>Front Center FULL</source>
        <translation>VM VOLL</translation>
    </message>
    <message>
        <source>Front Center TW</source>
        <translation>VM HT</translation>
    </message>
    <message>
        <source>Front Center MR</source>
        <translation>VM MT</translation>
    </message>
    <message>
        <source>Front Center WF</source>
        <translation>VM TT</translation>
    </message>
    <message>
        <source>Round L</source>
        <translation>Rund L</translation>
    </message>
    <message>
        <source>Round R</source>
        <translation>Rund R</translation>
    </message>
    <message>
        <source>D-Pillar L</source>
        <translation>D-Säule L</translation>
    </message>
    <message>
        <source>D-Pillar R</source>
        <translation>D-Säule R</translation>
    </message>
    <message>
        <source>SUB3</source>
        <translation>SUB3</translation>
    </message>
    <message>
        <source>SUB4</source>
        <translation>SUB4</translation>
    </message>
</context>
</TS>
