<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- A third language as a translator would start it: a few texts only. The tests use it to
     show that a catalogue is all another language needs. -->
<TS version="2.1" language="de" sourcelanguage="ja">
<context>
    <name>language</name>
    <message>
        <source>日本語</source>
        <translation>Deutsch</translation>
    </message>
</context>
<context>
    <name>menus</name>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;Datei</translation>
    </message>
</context>
</TS>
