<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>TessaronApp</name>
    <message>
        <source>New Location...</source>
        <translation>XX New Location</translation>
    </message>
</context>
<context>
    <name>FileUtils</name>
    <message>
        <source>The file could not be opened</source>
        <translation>XX file could not be opened</translation>
    </message>
</context>
<context>
    <name>Dimmer curve name</name>
    <message>
        <source>Linear</source>
        <translation>XX Linear</translation>
    </message>
</context>
</TS>
