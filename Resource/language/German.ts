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
        <translation>EQ UMGEHEN</translation>
    </message>
    <message>
        <source>RESET EQ</source>
        <translation>EQ ZURÜCKSETZEN</translation>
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
        <translation>X-EQ VERKNÜPFUNG</translation>
    </message>
</context>
<context>
    <name>MasterVolPanel</name>
    <message>
        <source>MASTER VOLUME</source>
        <translation>GESAMTLAUTSTÄRKE</translation>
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
</context>
<context>
    <name>SpakerLocatePanel</name>
    <message>
        <source>SPEAKER LOCATION</source>
        <translation>LAUTSPRECHERPOSITION</translation>
    </message>
</context>
</TS>
