<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>EqChartPanel</name>
    <message>
        <source>BYPASS EQ</source>
        <translation>Bypass EQ</translation>
    </message>
    <message>
        <source>RESET EQ</source>
        <translation>Reset EQ</translation>
    </message>
</context>
<context>
    <name>EqSetupPanel</name>
    <message>
        <source>DISPLAY</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>X-EQ LINK</source>
        <translation>X-EQ Link</translation>
    </message>
</context>
<context>
    <name>MasterVolPanel</name>
    <message>
        <source>MASTER VOLUME</source>
        <translation>Main Volume</translation>
    </message>
</context>
<context>
    <name>QuickFoctoryPanel</name>
    <message>
        <source>GRAPHIC</source>
        <translation>Graphic</translation>
    </message>
    <message>
        <source>PARAMETRIC</source>
        <translation>Parametric</translation>
    </message>
</context>
<context>
    <name>SpakerLocatePanel</name>
    <message>
        <source>SPEAKER LOCATION</source>
        <translation>Speaker Location</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Device mismatch...</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>WndTitleBar</name>
    <message>
        <source>Diagnostic</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Save to scene ...</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>The scene has not been saved. If you exit, you will lose the current scene data. Do you want to exit?</source>
        <translation type="unfinished" />
    </message>
</context>
</TS>
