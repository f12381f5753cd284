<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>CameraFinderDialog</name>
    <message>
        <source>Find cameras</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%v of %m IDs asked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Debug page</name>
    <message>
        <source>05 DSP ﾌｨﾙﾀ</source>
        <translation>05 DSP filter</translation>
    </message>
    <message>
        <source>06 DSP VｴﾝﾊﾝｻIN HighClip</source>
        <translation>06 DSP V enhancer IN HighClip</translation>
    </message>
    <message>
        <source>07 DSP HｴﾝﾊﾝｻIN BaseClip</source>
        <translation>07 DSP H enhancer IN BaseClip</translation>
    </message>
    <message>
        <source>08 DSP Hｴﾝﾊﾝｻ BaseClip</source>
        <translation>08 DSP H enhancer BaseClip</translation>
    </message>
    <message>
        <source>09 DSP ｴﾝﾊﾝｻ HighClip</source>
        <translation>09 DSP enhancer HighClip</translation>
    </message>
    <message>
        <source>0A DSP Vｴﾝﾊﾝｻ BaseClip</source>
        <translation>0A DSP V enhancer BaseClip</translation>
    </message>
    <message>
        <source>2A DSP Gped,CYﾍﾞｰｽｸﾘｯﾌﾟ</source>
        <translation>2A DSP Gped,CY base clip</translation>
    </message>
    <message>
        <source>2C DSP Kr-g･b-g(+)</source>
        <translation>2C DSP Kr-g·b-g(+)</translation>
    </message>
    <message>
        <source>2D DSP Kb-g･r-g(+)</source>
        <translation>2D DSP Kb-g·r-g(+)</translation>
    </message>
    <message>
        <source>2E DSP Kr-g･b-g(-)</source>
        <translation>2E DSP Kr-g·b-g(-)</translation>
    </message>
    <message>
        <source>2F DSP Kb-g･r-g(-)</source>
        <translation>2F DSP Kb-g·r-g(-)</translation>
    </message>
    <message>
        <source>38 DSP C-MOD ﾊﾞｰｽﾄﾚﾍﾞﾙ</source>
        <translation>38 DSP C-MOD burst level</translation>
    </message>
    <message>
        <source>73 DSP AWB係数</source>
        <translation>73 DSP AWB coefficient</translation>
    </message>
    <message>
        <source>74 DSP AWB係数</source>
        <translation>74 DSP AWB coefficient</translation>
    </message>
    <message>
        <source>75 DSP Y-C係数</source>
        <translation>75 DSP Y-C coefficient</translation>
    </message>
    <message>
        <source>76 DSP Y-C係数</source>
        <translation>76 DSP Y-C coefficient</translation>
    </message>
    <message>
        <source>77 DSP Y-C係数</source>
        <translation>77 DSP Y-C coefficient</translation>
    </message>
    <message>
        <source>78 DSP AWB Rgain上限</source>
        <translation>78 DSP AWB Rgain upper limit</translation>
    </message>
    <message>
        <source>79 DSP AWB Rgain下限</source>
        <translation>79 DSP AWB Rgain lower limit</translation>
    </message>
    <message>
        <source>7A DSP AWB Bgain上限</source>
        <translation>7A DSP AWB Bgain upper limit</translation>
    </message>
    <message>
        <source>7B DSP AWB Bgain下限</source>
        <translation>7B DSP AWB Bgain lower limit</translation>
    </message>
</context>
<context>
    <name>PortDialog</name>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial ports of this computer (double-click to choose):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stable path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No serial port found. Plug in the adapter, or type a name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port name: COMn, a device path such as /dev/ttyUSB0, or tcp://HOST:PORT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the camera built into this tool</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>aflog</name>
    <message>
        <source>データ(*.txt)|*.txt|全てのファイル|*.*</source>
        <translation>Data (*.txt)|*.txt|All files|*.*</translation>
    </message>
    <message>
        <source>Do you really want to over write </source>
        <translation>Do you really want to overwrite </translation>
    </message>
</context>
<context>
    <name>link</name>
    <message>
        <source>通信が開始されていない。</source>
        <translation>Communication has not been started.</translation>
    </message>
    <message>
        <source>オープンエラー ErrorCode = %d</source>
        <translation>Cannot open the port, error code = %d</translation>
    </message>
    <message>
        <source>入出力エラー ErrorCode = %d</source>
        <translation>Input/output error, error code = %d</translation>
    </message>
    <message>
        <source>送信データ長が長すぎる。</source>
        <translation>The data to send is too long.</translation>
    </message>
</context>
<context>
    <name>transfer</name>
    <message>
        <source>Do you really want to over write </source>
        <translation>Do you really want to overwrite </translation>
    </message>
    <message>
        <source>データ(*.dat)|*.dat|すべてのファイル|*.*</source>
        <translation>Data (*.dat)|*.dat|All files|*.*</translation>
    </message>
</context>
<context>
    <name>z3u70::MaskPreview</name>
    <message>
        <source>Masks of the position shown (filled: ON, dashed: OFF) and the motion area (orange), as the controls show them</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
