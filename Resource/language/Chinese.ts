<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>DSPDevice</name>
    <message>
        <source>Frequency sweep in progress ...</source>
        <translation>正在扫频 ...</translation>
    </message>
    <message>
        <source>Frequency sweep is complete!</source>
        <translation>扫频完成！</translation>
    </message>
    <message>
        <source>Delay and phase testing is in progress ...</source>
        <translation>正在测试延时和相位 ...</translation>
    </message>
    <message>
        <source>Delay and phase testing is complete!</source>
        <translation>延时和相位测试完成！</translation>
    </message>
</context>
<context>
    <name>DelayCloser</name>
    <message>
        <source>Warning!!!</source>
        <translation>警告!!!</translation>
    </message>
    <message>
        <source>The program has been opened, please check!</source>
        <translation>程序已经打开，请检查！</translation>
    </message>
</context>
<context>
    <name>EqChartPanel</name>
    <message>
        <source>BYPASS EQ</source>
        <translation>旁通均衡</translation>
    </message>
    <message>
        <source>RESET EQ</source>
        <translation>重置均衡</translation>
    </message>
</context>
<context>
    <name>EqSetupPanel</name>
    <message>
        <source>DISPLAY</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>X-EQ LINK</source>
        <translation>均衡联动</translation>
    </message>
</context>
<context>
    <name>MasterVolPanel</name>
    <message>
        <source>MASTER VOLUME</source>
        <translation>主音量</translation>
    </message>
</context>
<context>
    <name>MsgBox</name>
    <message>
        <source>Notice</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>否</translation>
    </message>
    <message>
        <source>YES</source>
        <translation>是</translation>
    </message>
</context>
<context>
    <name>OptionDialog</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>QuickFoctoryPanel</name>
    <message>
        <source>GRAPHIC</source>
        <translation>图示均衡</translation>
    </message>
    <message>
        <source>PARAMETRIC</source>
        <translation>参量均衡</translation>
    </message>
</context>
<context>
    <name>SpakerLocatePanel</name>
    <message>
        <source>SPEAKER LOCATION</source>
        <translation>扬声器位置</translation>
    </message>
</context>
</TS>
