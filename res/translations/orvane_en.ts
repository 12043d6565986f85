<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ja">
<context>
    <name>about</name>
    <message>
        <source>バージョン情報</source>
        <translation>About Orvane</translation>
    </message>
    <message>
        <source>写真からぬり絵を作るプログラムです。</source>
        <translation>Turns photographs into coloring pages.</translation>
    </message>
    <message>
        <source>Orvaneのホームページを訪問する</source>
        <translation>Visit the Orvane home page</translation>
    </message>
    <message>
        <source>Orvane配布所&#x3000;作者のページを訪問する</source>
        <translation>Visit the author&apos;s download page</translation>
    </message>
    <message>
        <source>フリーソフトウェアです（GNU GPL バージョン3以降）。</source>
        <translation>Free software (GNU GPL version 3 or later).</translation>
    </message>
</context>
<context>
    <name>enlarged</name>
    <message>
        <source>ぬり絵拡大画像 : </source>
        <translation>Enlarged page : </translation>
    </message>
    <message>
        <source>ぬり絵拡大画像</source>
        <translation>Enlarged page</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>files</name>
    <message>
        <source>調整ファイル(*.adj)</source>
        <translation>Adjustment files (*.adj)</translation>
    </message>
    <message>
        <source>画像ファイル(*.jpg;*.bmp;*.jpeg;*.jpe;*.jfif;*.png;*.webp;*.tif;*.tiff;*.heic;*.heif;*.avif)</source>
        <translation>Pictures (*.jpg;*.bmp;*.jpeg;*.jpe;*.jfif;*.png;*.webp;*.tif;*.tiff;*.heic;*.heif;*.avif)</translation>
    </message>
    <message>
        <source>%1画像</source>
        <translation>%1 picture</translation>
    </message>
    <message>
        <source>調整データ</source>
        <translation>Adjustment data</translation>
    </message>
</context>
<context>
    <name>form</name>
    <message>
        <source>操作説明&#x3000;２

画像ごとに調整データ(ADJ)は変化します。調整データは、保存／読み出しが出来ます。ドロップも可能です。


「ぬり絵保存」して、次の画像をドロップすると、直前と同じ調整データが使用されます。
必要に応じて、保存してある調整データを使うか、スライダーを調整してぬり絵を作成して下さい。


「原画中止」ボタンを押すと、次の画像を入力出来ます。</source>
        <translation>How to use  2

Each picture has its own adjustment data (ADJ). Adjustment data can be saved, loaded, and dropped here.

After Save Page, the next picture you drop is made with the same adjustment data. If needed, load saved adjustment data or move the sliders, then create the page.

Press Discard Picture to open the next picture without saving.</translation>
    </message>
    <message>
        <source>色付け</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>初期設定</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>細い  ←  輪郭線の調整  →  太い</source>
        <translation>Thin  ←  Outlines  →  Thick</translation>
    </message>
    <message>
        <source>進&#x3000;&#x3000;行&#x3000;&#x3000;割&#x3000;&#x3000;合</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>白い  ←    輪郭線の色合   →  黒い</source>
        <translation>Light  ←  Line tone  →  Dark</translation>
    </message>
    <message>
        <source>操作説明&#x3000;１

ぬり絵にしたい画像(JPG、PNG、HEIC、AVIF、WebP、TIFF、BMP)をドロップ又は「開く」ボタンで入力すると、ぬり絵が作成されます。


必要があれば、スライダーを使って絵柄の細かさと濃さを調整して、ツールバーの「作成」ボタンを押して下さい。
調整は、何度でもやり直すことが出来ます。


ぬり絵が完成したら、「ぬり絵保存」ボタンを押して下さい。
画像表示が消えて次の画像を入力することが出来ます。


「ぬり絵保存」ではJPGファイルと調整データ(ADJ)が保存されます。</source>
        <translation>How to use  1

Drop a picture (JPG, PNG, HEIC, AVIF, WebP, TIFF or BMP) here, or open one with the Open Picture button, and its coloring page is made.

If needed, set how fine and how dark the lines are with the sliders, then press Create Page on the toolbar. You can adjust as often as you like.

When the page is done, press Save Page. The pictures are cleared, ready for the next one.

Save Page saves a JPG file and the adjustment data (ADJ).</translation>
    </message>
    <message>
        <source>少ない  ←  輪郭線の数  →  多い</source>
        <translation>Fewer  ←  Outlines  →  More</translation>
    </message>
    <message>
        <source>大きな写真のふつうのぬり絵は、細かい点が多くなります。印刷向けの線にすると、用紙に合わせた太くきれいな線で描きます。</source>
        <translation>The ordinary page of a large photograph is mostly specks. Lines for Paper draw it in bold, clean lines fitted to the sheet.</translation>
    </message>
    <message>
        <source>印刷向けの線にする</source>
        <translation>Use Lines for Paper</translation>
    </message>
    <message>
        <source>今後表示しない</source>
        <translation>Don't Show Again</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>language</name>
    <message>
        <source>日本語</source>
        <extracomment>The name of the language of this catalogue, written in that language (English, Deutsch, Français): the language menu lists it so.</extracomment>
        <translation>English</translation>
    </message>
</context>
<context>
    <name>menus</name>
    <message>
        <source>最近使ったファイル</source>
        <translation>Recent Pictures</translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>画像を開く(&amp;O)</source>
        <translation>&amp;Open Picture...</translation>
    </message>
    <message>
        <source>調整データ読込(&amp;A)</source>
        <translation>Load &amp;Adjustment Data...</translation>
    </message>
    <message>
        <source>ぬり絵保存(&amp;S)</source>
        <translation>&amp;Save Page</translation>
    </message>
    <message>
        <source>ぬり絵保存(原画付)(&amp;W)</source>
        <translation>Save Page &amp;with Picture</translation>
    </message>
    <message>
        <source>指定画像を印刷(&amp;P)</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <source>印刷の切替（ぬり絵←→原画）(&amp;T)</source>
        <translation>Switch Prin&amp;t: Page ↔ Picture</translation>
    </message>
    <message>
        <source>印刷プレビュー(&amp;V)</source>
        <translation>Print Pre&amp;view</translation>
    </message>
    <message>
        <source>プリンタの設定(&amp;R)</source>
        <translation>P&amp;rinter Setup...</translation>
    </message>
    <message>
        <source>ぬり絵の終了(&amp;X)</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>原画中止(&amp;D)</source>
        <translation>&amp;Discard Picture</translation>
    </message>
    <message>
        <source>ぬり絵作成(&amp;C)</source>
        <translation>&amp;Create Page</translation>
    </message>
    <message>
        <source>自動作成モードの切替え(&amp;A)</source>
        <translation>Create Page &amp;Automatically</translation>
    </message>
    <message>
        <source>調整の保存(&amp;S)</source>
        <translation>&amp;Save Preset</translation>
    </message>
    <message>
        <source>調整 &amp;1</source>
        <translation>Preset &amp;1</translation>
    </message>
    <message>
        <source>調整 &amp;2</source>
        <translation>Preset &amp;2</translation>
    </message>
    <message>
        <source>調整 &amp;3</source>
        <translation>Preset &amp;3</translation>
    </message>
    <message>
        <source>調整の読込(&amp;L)</source>
        <translation>&amp;Load Preset</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>ツールバー(&amp;T)</source>
        <translation>&amp;Toolbar</translation>
    </message>
    <message>
        <source>言語(&amp;L)</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>システムの言語(&amp;S)</source>
        <translation>&amp;System Language</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>操作説明(&amp;M)</source>
        <translation>User&apos;s &amp;Guide</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;A)</source>
        <translation>&amp;About Orvane</translation>
    </message>
    <message>
        <source>PDFに保存(&amp;D)</source>
        <translation>Save as P&amp;DF</translation>
    </message>
    <message>
        <source>SVGで保存(&amp;G)</source>
        <translation>Save as SV&amp;G</translation>
    </message>
    <message>
        <source>印刷向け(&amp;P)</source>
        <translation>&amp;Paper</translation>
    </message>
    <message>
        <source>印刷向けの線(&amp;P)</source>
        <translation>Lines for &amp;Paper</translation>
    </message>
    <message>
        <source>細 (0.3 mm)(&amp;F)</source>
        <translation>&amp;Fine (0.3 mm)</translation>
    </message>
    <message>
        <source>中 (0.5 mm)(&amp;M)</source>
        <translation>&amp;Medium (0.5 mm)</translation>
    </message>
    <message>
        <source>太 (0.8 mm)(&amp;B)</source>
        <translation>&amp;Bold (0.8 mm)</translation>
    </message>
    <message>
        <source>A&amp;4</source>
        <translation>A&amp;4</translation>
    </message>
    <message>
        <source>レター(&amp;L)</source>
        <translation>&amp;Letter</translation>
    </message>
    <message>
        <source>A&amp;3</source>
        <translation>A&amp;3</translation>
    </message>
    <message>
        <source>B5 (&amp;JIS)</source>
        <translation>B5 (&amp;JIS)</translation>
    </message>
    <message>
        <source>A&amp;5</source>
        <translation>A&amp;5</translation>
    </message>
</context>
<context>
    <name>messages</name>
    <message>
        <source>ぬり絵</source>
        <translation>Orvane</translation>
    </message>
    <message>
        <source>画像が開けません。

もう一度開き直すかプログラムを再起動して下さい。</source>
        <translation>The picture cannot be opened.

Open it again, or restart Orvane.</translation>
    </message>
    <message>
        <source>256色以上の画像を処理します。</source>
        <translation>Only pictures of 256 colors or more can be used.</translation>
    </message>
    <message>
        <source>メモリが取得出来ません。</source>
        <translation>There is not enough memory.</translation>
    </message>
    <message>
        <source>Error opening JPEG file</source>
        <translation>The JPEG file could not be read.</translation>
    </message>
    <message>
        <source>このファイル形式には対応していません。</source>
        <translation>This type of file is not supported.</translation>
    </message>
    <message>
        <source>Error storing JPEG file</source>
        <translation>The JPEG file could not be written.</translation>
    </message>
    <message>
        <source>Error storing PNG file</source>
        <translation>The PNG file could not be written.</translation>
    </message>
    <message>
        <source>Error storing BMP file</source>
        <translation>The BMP file could not be written.</translation>
    </message>
    <message>
        <source>先に、画像をドロップして下さい</source>
        <translation>Drop or open a picture first.</translation>
    </message>
    <message>
        <source>先に、ぬり絵を作成して下さい</source>
        <translation>Create the page first.</translation>
    </message>
    <message>
        <source>ぬり絵を保存してから、画像を開きますか？</source>
        <translation>Save the page before opening the picture?</translation>
    </message>
    <message>
        <source>ぬり絵を保存してから、原画中止しますか？</source>
        <translation>Save the page before discarding the picture?</translation>
    </message>
    <message>
        <source>ぬり絵を保存してから、終了しますか？</source>
        <translation>Save the page before quitting?</translation>
    </message>
    <message>
        <source>原画付ぬり絵を保存しました。</source>
        <translation>The page has been saved with its picture.</translation>
    </message>
    <message>
        <source>原画 印刷に切り替えます</source>
        <translation>The picture will be printed from now on.</translation>
    </message>
    <message>
        <source>ぬり絵 印刷に切り替えます</source>
        <translation>The page will be printed from now on.</translation>
    </message>
    <message>
        <source>先に、塗り絵を作成して下さい。</source>
        <translation>Create the page first.</translation>
    </message>
    <message>
        <source>先に、画像を開いて下さい。</source>
        <translation>Open a picture first.</translation>
    </message>
    <message>
        <source>プリンタが見つかりません。</source>
        <translation>No printer was found.</translation>
    </message>
    <message>
        <source>印刷できませんでした。</source>
        <translation>Printing failed.</translation>
    </message>
    <message>
        <source>先に、塗り絵を作成して下さい</source>
        <translation>Create the page first.</translation>
    </message>
    <message>
        <source>Orvaneは1024 x 768以上の画面でご使用下さい。</source>
        <translation>Orvane needs a screen of at least 1024 x 768.</translation>
    </message>
    <message>
        <source>ｳｪﾌﾞ起動ができません.</source>
        <translation>The web page could not be opened.</translation>
    </message>
    <message>
        <source>操作説明書を表示できませんでした。
PDFを表示するプログラムで、次のファイルを開いて下さい。</source>
        <translation>The user&apos;s guide could not be shown.
Open this file with a program that shows PDF files:</translation>
    </message>
    <message>
        <source>操作説明書が見つかりません。
次のフォルダーに置かれているはずです。</source>
        <translation>The user&apos;s guide was not found.
It belongs in one of these folders:</translation>
    </message>
    <message>
        <source>調整データの読込専用です。</source>
        <translation>Only adjustment files (.adj) can be loaded here.</translation>
    </message>
    <message>
        <source>表示する言語は、次回の起動から切り替わります。</source>
        <translation>The new language takes effect the next time Orvane starts.</translation>
    </message>
    <message>
        <source>PNG画像が開けません。</source>
        <translation>The PNG file could not be read.</translation>
    </message>
    <message>
        <source>WebP画像が開けません。</source>
        <translation>The WebP file could not be read.</translation>
    </message>
    <message>
        <source>TIFF画像が開けません。</source>
        <translation>The TIFF file could not be read.</translation>
    </message>
    <message>
        <source>HEIC/AVIF画像が開けません。</source>
        <translation>The HEIC/AVIF file could not be read.</translation>
    </message>
    <message>
        <source>Error storing PDF file</source>
        <translation>The PDF file could not be written.</translation>
    </message>
    <message>
        <source>Error storing SVG file</source>
        <translation>The SVG file could not be written.</translation>
    </message>
    <message>
        <source>PDFを保存しました。</source>
        <translation>The PDF file has been saved.</translation>
    </message>
    <message>
        <source>SVGを保存しました。</source>
        <translation>The SVG file has been saved.</translation>
    </message>
</context>
<context>
    <name>preview</name>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>status</name>
    <message>
        <source>保存しました：%1（%2）</source>
        <translation>Saved %1 in %2</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>toolbar</name>
    <message>
        <source>ぬり絵保存</source>
        <translation>Save Page</translation>
    </message>
    <message>
        <source>ぬり絵作成</source>
        <translation>Create Page</translation>
    </message>
    <message>
        <source>操作説明</source>
        <translation>User&apos;s Guide</translation>
    </message>
    <message>
        <source>原画中止</source>
        <translation>Discard Picture</translation>
    </message>
    <message>
        <source>印刷の切替（ぬり絵←→原画）</source>
        <translation>Switch Print: Page ↔ Picture</translation>
    </message>
    <message>
        <source>自動作成モードの切り替え</source>
        <translation>Create Page Automatically</translation>
    </message>
    <message>
        <source>ぬり絵の拡大表示</source>
        <translation>Enlarge Page</translation>
    </message>
    <message>
        <source>調整データ読込</source>
        <translation>Load Adjustment Data</translation>
    </message>
    <message>
        <source>画像を開く</source>
        <translation>Open Picture</translation>
    </message>
    <message>
        <source>印刷プレビュー</source>
        <translation>Print Preview</translation>
    </message>
    <message>
        <source>指定画像を印刷</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>プリンタの設定</source>
        <translation>Printer Setup</translation>
    </message>
    <message>
        <source>バージョン情報</source>
        <translation>About Orvane</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>ツールバーの表示切り替え</source>
        <translation>Show or Hide the Toolbar</translation>
    </message>
    <message>
        <source>ツールバー</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>PDFに保存</source>
        <translation>Save as PDF</translation>
    </message>
    <message>
        <source>SVGで保存</source>
        <translation>Save as SVG</translation>
    </message>
    <message>
        <source>印刷向けの線の切り替え</source>
        <translation>Switch Lines for Paper</translation>
    </message>
    <message>
        <source>細い線</source>
        <translation>Fine Lines</translation>
    </message>
    <message>
        <source>中くらいの線</source>
        <translation>Medium Lines</translation>
    </message>
    <message>
        <source>太い線</source>
        <translation>Bold Lines</translation>
    </message>
    <message>
        <source>A4</source>
        <translation>A4</translation>
    </message>
    <message>
        <source>レター</source>
        <translation>Letter</translation>
    </message>
    <message>
        <source>B5</source>
        <translation>B5</translation>
    </message>
    <message>
        <source>A3</source>
        <translation>A3</translation>
    </message>
    <message>
        <source>A5</source>
        <translation>A5</translation>
    </message>
</context>
</TS>
