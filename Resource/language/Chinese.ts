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
    <message>
        <source>Data error, please re-burn the firmware!</source>
        <translation>数据错误，请重新烧录固件！</translation>
    </message>
    <message>
        <source>Upgrade timeout, please re-plug the USB, and then try to upgrade again!</source>
        <translation>升级超时，请重新插拔USB，然后再次尝试升级！</translation>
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
    <message>
        <source>Are you sure to reset EQ to default?</source>
        <translation>确定要将均衡恢复为默认值吗？</translation>
    </message>
    <message>
        <source>Reset EQ</source>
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
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>EQ SETUP</source>
        <translation>均衡设置</translation>
    </message>
    <message>
        <source>CH1</source>
        <translation>通道1</translation>
    </message>
    <message>
        <source>CH2</source>
        <translation>通道2</translation>
    </message>
    <message>
        <source>CH3</source>
        <translation>通道3</translation>
    </message>
    <message>
        <source>CH4</source>
        <translation>通道4</translation>
    </message>
    <message>
        <source>CH5</source>
        <translation>通道5</translation>
    </message>
    <message>
        <source>CH6</source>
        <translation>通道6</translation>
    </message>
    <message>
        <source>CH7</source>
        <translation>通道7</translation>
    </message>
    <message>
        <source>CH8</source>
        <translation>通道8</translation>
    </message>
    <message>
        <source>CH9</source>
        <translation>通道9</translation>
    </message>
    <message>
        <source>CH10</source>
        <translation>通道10</translation>
    </message>
    <message>
        <source>CH11</source>
        <translation>通道11</translation>
    </message>
    <message>
        <source>CH12</source>
        <translation>通道12</translation>
    </message>
    <message>
        <source>CH13</source>
        <translation>通道13</translation>
    </message>
    <message>
        <source>CH14</source>
        <translation>通道14</translation>
    </message>
    <message>
        <source>CH15</source>
        <translation>通道15</translation>
    </message>
    <message>
        <source>CH16</source>
        <translation>通道16</translation>
    </message>
</context>
<context>
    <name>I16O16Param</name>
    <message>
        <source>Loading failed !</source>
        <translation>加载失败 !</translation>
    </message>
    <message>
        <source>Loading ... %1%</source>
        <translation>正在加载 ... %1%</translation>
    </message>
    <message>
        <source>Reading ... %1%</source>
        <translation>正在读取 ... %1%</translation>
    </message>
    <message>
        <source>Writing ... %1%</source>
        <translation>正在写入 ... %1%</translation>
    </message>
    <message>
        <source>Sending app ... %1%</source>
        <translation>正在发送固件 ... %1%</translation>
    </message>
    <message>
        <source>Sending Remote app ... %1%</source>
        <translation>正在发送遥控器固件 ... %1%</translation>
    </message>
    <message>
        <source>Upgrading</source>
        <translation>正在升级</translation>
    </message>
    <message>
        <source>DSP Version: </source>
        <translation>DSP 版本：</translation>
    </message>
    <message>
        <source>disconnected</source>
        <translation>未连接</translation>
    </message>
    <message>
        <source>Send request failed !</source>
        <translation>请求发送失败！</translation>
    </message>
    <message>
        <source>Read data failed !</source>
        <translation>读取数据失败！</translation>
    </message>
    <message>
        <source>Write data failed !</source>
        <translation>写入数据失败！</translation>
    </message>
    <message>
        <source>The device will be restored to the factory settings and all configurations will be erased. Do you want to continue?</source>
        <translation>设备将恢复出厂设置，所有配置都将被清除。是否继续？</translation>
    </message>
    <message>
        <source>Factory reset failed !</source>
        <translation>恢复出厂设置失败！</translation>
    </message>
    <message>
        <source>Factory reseting, please wait ...</source>
        <translation>正在恢复出厂设置，请稍候 ...</translation>
    </message>
    <message>
        <source>Factory reset success !</source>
        <translation>恢复出厂设置成功！</translation>
    </message>
    <message>
        <source>Select a upgrade file ...</source>
        <translation>选择升级文件 ...</translation>
    </message>
    <message>
        <source>Invaid package ! continue?</source>
        <translation>无效的升级包！是否继续？</translation>
    </message>
    <message>
        <source>Invaid package ! Please select the correct upgrade file</source>
        <translation>无效的升级包！请选择正确的升级文件</translation>
    </message>
    <message>
        <source>Device will reboot and enter upgrade process! Do you want continue ?</source>
        <translation>设备将重启并进入升级流程！是否继续？</translation>
    </message>
    <message>
        <source>Prepare for upgrade ...</source>
        <translation>正在准备升级 ...</translation>
    </message>
    <message>
        <source>Prepare for remote upgrade ...</source>
        <translation>正在准备遥控器升级 ...</translation>
    </message>
    <message>
        <source>Reset device ...</source>
        <translation>正在重启设备 ...</translation>
    </message>
    <message>
        <source>Reset DSP failed !</source>
        <translation>DSP 重启失败！</translation>
    </message>
    <message>
        <source>Waiting device ready to upgrade ...</source>
        <translation>正在等待设备进入升级状态 ...</translation>
    </message>
    <message>
        <source>Prepare upgrading, app size:%1 ...</source>
        <translation>正在准备升级，固件大小：%1 ...</translation>
    </message>
    <message>
        <source>Prepare Remote upgrading, app size:%1 ...</source>
        <translation>正在准备遥控器升级，固件大小：%1 ...</translation>
    </message>
    <message>
        <source>Upgrade success!</source>
        <translation>升级成功！</translation>
    </message>
    <message>
        <source>Remote upgrade success!</source>
        <translation>遥控器升级成功！</translation>
    </message>
    <message>
        <source>Upgrade failed, recived crc(%1), need(%2) !</source>
        <translation>升级失败，收到校验和(%1)，应为(%2)！</translation>
    </message>
    <message>
        <source>Remote upgrade failed, recived crc(%1), need(%2) !</source>
        <translation>遥控器升级失败，收到校验和(%1)，应为(%2)！</translation>
    </message>
    <message>
        <source>Upgrade timeout, please re-plug the USB, and then try again!</source>
        <translation>升级超时，请重新插拔 USB 后再试！</translation>
    </message>
    <message>
        <source>Remote upgrade timeout, please re-plug the USB, and then try again!</source>
        <translation>遥控器升级超时，请重新插拔 USB 后再试！</translation>
    </message>
    <message>
        <source>Upgrade failed, please re-plug the USB, and then try again!</source>
        <translation>升级失败，请重新插拔 USB 后再试！</translation>
    </message>
    <message>
        <source>Remote upgrade failed, please re-plug the USB, and then try again!</source>
        <translation>遥控器升级失败，请重新插拔 USB 后再试！</translation>
    </message>
    <message>
        <source>Select a Remote upgrade file ...</source>
        <translation>选择遥控器升级文件 ...</translation>
    </message>
    <message>
        <source>Remote Device will reboot and enter upgrade process! Do you want continue ?</source>
        <translation>遥控器将重启并进入升级流程！是否继续？</translation>
    </message>
</context>
<context>
    <name>I8O12Param</name>
    <message>
        <source>Loading failed !</source>
        <translation>加载失败 !</translation>
    </message>
    <message>
        <source>Loading ... %1%</source>
        <translation>正在加载 ... %1%</translation>
    </message>
    <message>
        <source>Reading ... %1%</source>
        <translation>正在读取 ... %1%</translation>
    </message>
    <message>
        <source>Writing ... %1%</source>
        <translation>正在写入 ... %1%</translation>
    </message>
    <message>
        <source>Sending app ... %1%</source>
        <translation>正在发送固件 ... %1%</translation>
    </message>
    <message>
        <source>Sending Remote app ... %1%</source>
        <translation>正在发送遥控器固件 ... %1%</translation>
    </message>
    <message>
        <source>Upgrading</source>
        <translation>正在升级</translation>
    </message>
    <message>
        <source>DSP Version: </source>
        <translation>DSP 版本：</translation>
    </message>
    <message>
        <source>disconnected</source>
        <translation>未连接</translation>
    </message>
    <message>
        <source>Send request failed !</source>
        <translation>请求发送失败！</translation>
    </message>
    <message>
        <source>Read data failed !</source>
        <translation>读取数据失败！</translation>
    </message>
    <message>
        <source>Write data failed !</source>
        <translation>写入数据失败！</translation>
    </message>
    <message>
        <source>The device will be restored to the factory settings and all configurations will be erased. Do you want to continue?</source>
        <translation>设备将恢复出厂设置，所有配置都将被清除。是否继续？</translation>
    </message>
    <message>
        <source>Factory reset failed !</source>
        <translation>恢复出厂设置失败！</translation>
    </message>
    <message>
        <source>Factory reseting, please wait ...</source>
        <translation>正在恢复出厂设置，请稍候 ...</translation>
    </message>
    <message>
        <source>Factory reset success !</source>
        <translation>恢复出厂设置成功！</translation>
    </message>
    <message>
        <source>Select a upgrade file ...</source>
        <translation>选择升级文件 ...</translation>
    </message>
    <message>
        <source>Invaid package ! continue?</source>
        <translation>无效的升级包！是否继续？</translation>
    </message>
    <message>
        <source>Invaid package ! Please select the correct upgrade file</source>
        <translation>无效的升级包！请选择正确的升级文件</translation>
    </message>
    <message>
        <source>Device will reboot and enter upgrade process! Do you want continue ?</source>
        <translation>设备将重启并进入升级流程！是否继续？</translation>
    </message>
    <message>
        <source>Prepare for upgrade ...</source>
        <translation>正在准备升级 ...</translation>
    </message>
    <message>
        <source>Prepare for remote upgrade ...</source>
        <translation>正在准备遥控器升级 ...</translation>
    </message>
    <message>
        <source>Reset device ...</source>
        <translation>正在重启设备 ...</translation>
    </message>
    <message>
        <source>Reset DSP failed !</source>
        <translation>DSP 重启失败！</translation>
    </message>
    <message>
        <source>Waiting device ready to upgrade ...</source>
        <translation>正在等待设备进入升级状态 ...</translation>
    </message>
    <message>
        <source>Prepare upgrading, app size:%1 ...</source>
        <translation>正在准备升级，固件大小：%1 ...</translation>
    </message>
    <message>
        <source>Prepare Remote upgrading, app size:%1 ...</source>
        <translation>正在准备遥控器升级，固件大小：%1 ...</translation>
    </message>
    <message>
        <source>Upgrade success!</source>
        <translation>升级成功！</translation>
    </message>
    <message>
        <source>Remote upgrade success!</source>
        <translation>遥控器升级成功！</translation>
    </message>
    <message>
        <source>Upgrade failed, recived crc(%1), need(%2) !</source>
        <translation>升级失败，收到校验和(%1)，应为(%2)！</translation>
    </message>
    <message>
        <source>Remote upgrade failed, recived crc(%1), need(%2) !</source>
        <translation>遥控器升级失败，收到校验和(%1)，应为(%2)！</translation>
    </message>
    <message>
        <source>Upgrade timeout, please re-plug the USB, and then try again!</source>
        <translation>升级超时，请重新插拔 USB 后再试！</translation>
    </message>
    <message>
        <source>Remote upgrade timeout, please re-plug the USB, and then try again!</source>
        <translation>遥控器升级超时，请重新插拔 USB 后再试！</translation>
    </message>
    <message>
        <source>Upgrade failed, please re-plug the USB, and then try again!</source>
        <translation>升级失败，请重新插拔 USB 后再试！</translation>
    </message>
    <message>
        <source>Remote upgrade failed, please re-plug the USB, and then try again!</source>
        <translation>遥控器升级失败，请重新插拔 USB 后再试！</translation>
    </message>
    <message>
        <source>Select a Remote upgrade file ...</source>
        <translation>选择遥控器升级文件 ...</translation>
    </message>
    <message>
        <source>Remote Device will reboot and enter upgrade process! Do you want continue ?</source>
        <translation>遥控器将重启并进入升级流程！是否继续？</translation>
    </message>
    <message>
        <source>Write ... %1%</source>
        <translation>正在写入 ... %1%</translation>
    </message>
    <message>
        <source>Device will reboot and enter upgrade process! The system automatically restores the factory Settings. After the system restores the factory Settings, presets will be reset. You need to save the required preset in the PC before this step. Do you want continue ?</source>
        <translation>设备将重启并进入升级流程！系统将自动恢复出厂设置，恢复后预设将被重置。请在此步骤之前将需要的预设保存到电脑。是否继续？</translation>
    </message>
    <message>
        <source>Wait for a minutes...</source>
        <translation>请稍候...</translation>
    </message>
    <message>
        <source>A new version of the software can be upgraded. Whether to upgrade it?</source>
        <translation>有新版本的软件可以升级。是否升级？</translation>
    </message>
</context>
<context>
    <name>MasterVolPanel</name>
    <message>
        <source>MASTER VOLUME</source>
        <translation>主音量</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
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
    <message>
        <source>Reset Output</source>
        <translation>重置输出</translation>
    </message>
    <message>
        <source>QUICK FACTORY PRESET</source>
        <translation>快速出厂预设</translation>
    </message>
    <message>
        <source>Are you sure to reset ALL settings to default?</source>
        <translation>确定要将所有设置恢复为默认值吗？</translation>
    </message>
    <message>
        <source>Reset All</source>
        <translation>全部重置</translation>
    </message>
    <message>
        <source>Quick Settings will change the high and low pass properties.Improper settings will damage the speaker,continue?</source>
        <translation>快速设置将改变高通和低通属性。设置不当会损坏扬声器，是否继续？</translation>
    </message>
    <message>
        <source>FRONT &amp; REAR
PLUS
SUBWOOFER</source>
        <translation>前置和后置
加
超低音</translation>
    </message>
    <message>
        <source>2-WAY FRONT
PLUS
SUBWOOFER</source>
        <translation>前置两分频
加
超低音</translation>
    </message>
    <message>
        <source>3-WAY FRONT
PLUS
SUBWOOFER</source>
        <translation>前置三分频
加
超低音</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>SpakerLocatePanel</name>
    <message>
        <source>SPEAKER LOCATION</source>
        <translation>扬声器位置</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>NULL</source>
        <translation>无</translation>
    </message>
    <message>
        <source>FL FULL</source>
        <translation>左前全频</translation>
    </message>
    <message>
        <source>FR FULL</source>
        <translation>右前全频</translation>
    </message>
    <message>
        <source>FL TW</source>
        <translation>左前高音</translation>
    </message>
    <message>
        <source>FR TW</source>
        <translation>右前高音</translation>
    </message>
    <message>
        <source>FL MR</source>
        <translation>左前中音</translation>
    </message>
    <message>
        <source>FR MR</source>
        <translation>右前中音</translation>
    </message>
    <message>
        <source>FL WF</source>
        <translation>左前低音</translation>
    </message>
    <message>
        <source>FR WF</source>
        <translation>右前低音</translation>
    </message>
    <message>
        <source>RL FULL</source>
        <translation>左后全频</translation>
    </message>
    <message>
        <source>RR FULL</source>
        <translation>右后全频</translation>
    </message>
    <message>
        <source>RL TW</source>
        <translation>左后高音</translation>
    </message>
    <message>
        <source>RR TW</source>
        <translation>右后高音</translation>
    </message>
    <message>
        <source>RL MR</source>
        <translation>左后中音</translation>
    </message>
    <message>
        <source>RR MR</source>
        <translation>右后中音</translation>
    </message>
    <message>
        <source>RL WF</source>
        <translation>左后低音</translation>
    </message>
    <message>
        <source>RR WF</source>
        <translation>右后低音</translation>
    </message>
    <message>
        <source>SUB1</source>
        <translation>超低音1</translation>
    </message>
    <message>
        <source>SUB2</source>
        <translation>超低音2</translation>
    </message>
    <message>
        <source>F CENTER FULL</source>
        <translation>中置全频</translation>
    </message>
    <message>
        <source>F CENTER TW</source>
        <translation>中置高音</translation>
    </message>
    <message>
        <source>F CENTER MR</source>
        <translation>中置中音</translation>
    </message>
    <message>
        <source>F CENTER WF</source>
        <translation>中置低音</translation>
    </message>
    <message>
        <source>SUB3</source>
        <translation>超低音3</translation>
    </message>
    <message>
        <source>SUB4</source>
        <translation>超低音4</translation>
    </message>
</context>
<context>
    <name>ChSelButton</name>
    <message>
        <source>CH</source>
        <translation>通道</translation>
    </message>
</context>
<context>
    <name>ChnTypeCfgMenu</name>
    <message>
        <source>NULL</source>
        <translation>无</translation>
    </message>
    <message>
        <source>FL FULL</source>
        <translation>左前全频</translation>
    </message>
    <message>
        <source>FR FULL</source>
        <translation>右前全频</translation>
    </message>
    <message>
        <source>FL TW</source>
        <translation>左前高音</translation>
    </message>
    <message>
        <source>FR TW</source>
        <translation>右前高音</translation>
    </message>
    <message>
        <source>FL MR</source>
        <translation>左前中音</translation>
    </message>
    <message>
        <source>FR MR</source>
        <translation>右前中音</translation>
    </message>
    <message>
        <source>FL WF</source>
        <translation>左前低音</translation>
    </message>
    <message>
        <source>FR WF</source>
        <translation>右前低音</translation>
    </message>
    <message>
        <source>CENTER FULL</source>
        <translation>中置全频</translation>
    </message>
    <message>
        <source>CENTER TW</source>
        <translation>中置高音</translation>
    </message>
    <message>
        <source>CENTER MR</source>
        <translation>中置中音</translation>
    </message>
    <message>
        <source>CENTER WF</source>
        <translation>中置低音</translation>
    </message>
    <message>
        <source>RL TW</source>
        <translation>左后高音</translation>
    </message>
    <message>
        <source>RR TW</source>
        <translation>右后高音</translation>
    </message>
    <message>
        <source>RL MR</source>
        <translation>左后中音</translation>
    </message>
    <message>
        <source>RR MR</source>
        <translation>右后中音</translation>
    </message>
    <message>
        <source>RL FULL</source>
        <translation>左后全频</translation>
    </message>
    <message>
        <source>RR FULL</source>
        <translation>右后全频</translation>
    </message>
    <message>
        <source>RL WF</source>
        <translation>左后低音</translation>
    </message>
    <message>
        <source>RR WF</source>
        <translation>右后低音</translation>
    </message>
    <message>
        <source>SUB1</source>
        <translation>超低音1</translation>
    </message>
    <message>
        <source>SUB2</source>
        <translation>超低音2</translation>
    </message>
    <message>
        <source>SUB3</source>
        <translation>超低音3</translation>
    </message>
    <message>
        <source>SUB4</source>
        <translation>超低音4</translation>
    </message>
</context>
<context>
    <name>EqConfigReference</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>ENABLE</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>TYPE</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>FREQ</source>
        <translation>频率</translation>
    </message>
    <message>
        <source>GAIN</source>
        <translation>增益</translation>
    </message>
    <message>
        <source>Q</source>
        <translation>Q值</translation>
    </message>
</context>
<context>
    <name>EqConfigWidget</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>PEAK</source>
        <translation>峰值</translation>
    </message>
    <message>
        <source>APF1</source>
        <translation>全通1</translation>
    </message>
    <message>
        <source>APF2</source>
        <translation>全通2</translation>
    </message>
</context>
<context>
    <name>ConfigManger</name>
    <message>
        <source>The device parameters have not been loaded, nothing was saved !</source>
        <translation>设备参数尚未加载，未保存任何内容 !</translation>
    </message>
    <message>
        <source>Select a file to save scene ...</source>
        <translation>选择保存场景的文件 ...</translation>
    </message>
    <message>
        <source>Reading scene %1 from device ...</source>
        <translation>正在从设备读取场景 %1 ...</translation>
    </message>
    <message>
        <source>Write scene %1 to file ...</source>
        <translation>正在将场景 %1 写入文件 ...</translation>
    </message>
    <message>
        <source>Write scene %1 to file successful !</source>
        <translation>场景 %1 写入文件成功 !</translation>
    </message>
    <message>
        <source>Write scene %1 to file failed !</source>
        <translation>场景 %1 写入文件失败 !</translation>
    </message>
    <message>
        <source>Writing current scene configuration to file...</source>
        <translation>正在将当前场景配置写入文件...</translation>
    </message>
    <message>
        <source>Save the current scene configuration to the file successfully!</source>
        <translation>当前场景配置已成功保存到文件!</translation>
    </message>
    <message>
        <source>Save the current scene configuration to the file failed!</source>
        <translation>当前场景配置保存到文件失败!</translation>
    </message>
    <message>
        <source>No valid scene !</source>
        <translation>没有有效的场景 !</translation>
    </message>
    <message>
        <source>Select a directory to save scene ...</source>
        <translation>选择保存场景的目录 ...</translation>
    </message>
    <message>
        <source>Read scene %1 ...</source>
        <translation>正在读取场景 %1 ...</translation>
    </message>
    <message>
        <source>Read scene %1 failed !</source>
        <translation>读取场景 %1 失败 !</translation>
    </message>
    <message>
        <source>Export scene finished !</source>
        <translation>场景导出完成 !</translation>
    </message>
    <message>
        <source>Import to scene ...</source>
        <translation>导入到场景 ...</translation>
    </message>
    <message>
        <source>Select scene file ...</source>
        <translation>选择场景文件 ...</translation>
    </message>
    <message>
        <source>Write data to scene %1 ...</source>
        <translation>正在将数据写入场景 %1 ...</translation>
    </message>
    <message>
        <source>Write data to scene %1 success !</source>
        <translation>数据写入场景 %1 成功 !</translation>
    </message>
    <message>
        <source>Write data to scene %1 failed !</source>
        <translation>数据写入场景 %1 失败 !</translation>
    </message>
    <message>
        <source>Refresh parameter ...</source>
        <translation>正在刷新参数 ...</translation>
    </message>
    <message>
        <source>Refresh parameter failed !</source>
        <translation>刷新参数失败 !</translation>
    </message>
    <message>
        <source>Select a scene file to import ...</source>
        <translation>选择要导入的场景文件 ...</translation>
    </message>
    <message>
        <source>The selected file is invalid!</source>
        <translation>所选文件无效!</translation>
    </message>
    <message>
        <source>Importing scene file ...</source>
        <translation>正在导入场景文件 ...</translation>
    </message>
    <message>
        <source>Scene file imported successfully!</source>
        <translation>场景文件导入成功!</translation>
    </message>
    <message>
        <source>Scene file imported failed!</source>
        <translation>场景文件导入失败!</translation>
    </message>
    <message>
        <source>Select scene files ...</source>
        <translation>选择场景文件 ...</translation>
    </message>
    <message>
        <source>Import scene finished !</source>
        <translation>场景导入完成 !</translation>
    </message>
    <message>
        <source>Loading default scene ...</source>
        <translation>正在加载默认场景 ...</translation>
    </message>
    <message>
        <source>Load default scene %1 failed !</source>
        <translation>加载默认场景 %1 失败 !</translation>
    </message>
    <message>
        <source>Select a scene ...</source>
        <translation>选择场景 ...</translation>
    </message>
    <message>
        <source>Save scene %1 as default successful !</source>
        <translation>场景 %1 已成功设为默认 !</translation>
    </message>
    <message>
        <source>Failed to save scene %1 as default !</source>
        <translation>场景 %1 设为默认失败 !</translation>
    </message>
    <message>
        <source>Deleting default scene ...</source>
        <translation>正在删除默认场景 ...</translation>
    </message>
    <message>
        <source>Delete default sence successfully !</source>
        <translation>默认场景删除成功 !</translation>
    </message>
    <message>
        <source>Delete default sence failed !</source>
        <translation>默认场景删除失败 !</translation>
    </message>
</context>
<context>
    <name>SceneSelector</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
</context>
<context>
    <name>SceneFileSelctor</name>
    <message>
        <source>Select sence files ...</source>
        <translation>选择场景文件 ...</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>Look up ...</source>
        <translation>浏览 ...</translation>
    </message>
    <message>
        <source>Select scene files ...</source>
        <translation>选择场景文件 ...</translation>
    </message>
    <message>
        <source>Invalid scene file !</source>
        <translation>无效的场景文件 !</translation>
    </message>
</context>
<context>
    <name>MainPanel</name>
    <message>
        <source>Loading ...</source>
        <translation>正在加载 ...</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Device mismatch...</source>
        <translation>设备不匹配...</translation>
    </message>
</context>
<context>
    <name>WndTitleBar</name>
    <message>
        <source>Diagnostic</source>
        <translation>诊断</translation>
    </message>
    <message>
        <source>Save to scene ...</source>
        <translation>保存到场景 ...</translation>
    </message>
    <message>
        <source>The scene has not been saved. If you exit, you will lose the current scene data. Do you want to exit?</source>
        <translation>场景尚未保存。如果退出，将丢失当前场景数据。确定要退出吗？</translation>
    </message>
</context>
<context>
    <name>LineEditScenePanel</name>
    <message>
        <source>WRITE</source>
        <translation>写入</translation>
    </message>
    <message>
        <source>READ</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>DELETE</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Saving ... %1%</source>
        <translation>正在保存 ... %1%</translation>
    </message>
    <message>
        <source>Failed to save current configuration !</source>
        <translation>保存当前配置失败！</translation>
    </message>
    <message>
        <source>Loading ...</source>
        <translation>正在加载 ...</translation>
    </message>
    <message>
        <source>Delete sence %1 ...</source>
        <translation>正在删除场景 %1 ...</translation>
    </message>
    <message>
        <source>Delete sence %1 successfully !</source>
        <translation>场景 %1 删除成功！</translation>
    </message>
    <message>
        <source>Delete sence %1 failed !</source>
        <translation>场景 %1 删除失败！</translation>
    </message>
    <message>
        <source>Failed to read scene %1 !</source>
        <translation>读取场景 %1 失败！</translation>
    </message>
    <message>
        <source>InValid name</source>
        <translation>无效的名称</translation>
    </message>
    <message>
        <source>Save Scene %1?</source>
        <translation>保存场景 %1？</translation>
    </message>
    <message>
        <source>Read Scene %1?</source>
        <translation>读取场景 %1？</translation>
    </message>
    <message>
        <source>Delete Scene %1?</source>
        <translation>删除场景 %1？</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>ScenePanel</name>
    <message>
        <source>WRITE</source>
        <translation>写入</translation>
    </message>
    <message>
        <source>READ</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>DELETE</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Saving ... %1%</source>
        <translation>正在保存 ... %1%</translation>
    </message>
    <message>
        <source>Failed to save current configuration !</source>
        <translation>保存当前配置失败！</translation>
    </message>
    <message>
        <source>Loading ...</source>
        <translation>正在加载 ...</translation>
    </message>
    <message>
        <source>Delete sence %1 ...</source>
        <translation>正在删除场景 %1 ...</translation>
    </message>
    <message>
        <source>Delete sence %1 successfully !</source>
        <translation>场景 %1 删除成功！</translation>
    </message>
    <message>
        <source>Delete sence %1 failed !</source>
        <translation>场景 %1 删除失败！</translation>
    </message>
    <message>
        <source>Failed to read scene %1 !</source>
        <translation>读取场景 %1 失败！</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>EqConfigPanel</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>ChnParaSetPanel</name>
    <message>
        <source>NULL</source>
        <translation>无</translation>
    </message>
    <message>
        <source>FL FULL</source>
        <translation>左前全频</translation>
    </message>
    <message>
        <source>FR FULL</source>
        <translation>右前全频</translation>
    </message>
    <message>
        <source>FL TW</source>
        <translation>左前高音</translation>
    </message>
    <message>
        <source>FR TW</source>
        <translation>右前高音</translation>
    </message>
    <message>
        <source>FL MR</source>
        <translation>左前中音</translation>
    </message>
    <message>
        <source>FR MR</source>
        <translation>右前中音</translation>
    </message>
    <message>
        <source>FL WF</source>
        <translation>左前低音</translation>
    </message>
    <message>
        <source>FR WF</source>
        <translation>右前低音</translation>
    </message>
    <message>
        <source>RL FULL</source>
        <translation>左后全频</translation>
    </message>
    <message>
        <source>RR FULL</source>
        <translation>右后全频</translation>
    </message>
    <message>
        <source>RL TW</source>
        <translation>左后高音</translation>
    </message>
    <message>
        <source>RR TW</source>
        <translation>右后高音</translation>
    </message>
    <message>
        <source>RL MR</source>
        <translation>左后中音</translation>
    </message>
    <message>
        <source>RR MR</source>
        <translation>右后中音</translation>
    </message>
    <message>
        <source>RL WF</source>
        <translation>左后低音</translation>
    </message>
    <message>
        <source>RR WF</source>
        <translation>右后低音</translation>
    </message>
    <message>
        <source>F CENTER FULL</source>
        <translation>中置全频</translation>
    </message>
    <message>
        <source>F CENTER TW</source>
        <translation>中置高音</translation>
    </message>
    <message>
        <source>F CENTER MR</source>
        <translation>中置中音</translation>
    </message>
    <message>
        <source>F CENTER WF</source>
        <translation>中置低音</translation>
    </message>
    <message>
        <source>ROUND L</source>
        <translation>左环绕</translation>
    </message>
    <message>
        <source>ROUND R</source>
        <translation>右环绕</translation>
    </message>
    <message>
        <source>D Piller L</source>
        <translation>左D柱</translation>
    </message>
    <message>
        <source>D Piller R</source>
        <translation>右D柱</translation>
    </message>
    <message>
        <source>SUB1</source>
        <translation>超低音1</translation>
    </message>
    <message>
        <source>SUB2</source>
        <translation>超低音2</translation>
    </message>
    <message>
        <source>SUB3</source>
        <translation>超低音3</translation>
    </message>
    <message>
        <source>SUB4</source>
        <translation>超低音4</translation>
    </message>
</context>
<context>
    <name>ChnParaSetTitle</name>
    <message>
        <source>CH</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>VOLUME</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>CLIPE</source>
        <translation>削波</translation>
    </message>
    <message>
        <source>PHASE</source>
        <translation>相位</translation>
    </message>
    <message>
        <source>HPF</source>
        <translation>高通</translation>
    </message>
    <message>
        <source>SLOPE</source>
        <translation>斜率</translation>
    </message>
    <message>
        <source>LPF</source>
        <translation>低通</translation>
    </message>
    <message>
        <source>SPEAKER</source>
        <translation>扬声器</translation>
    </message>
    <message>
        <source>DELAY</source>
        <translation>延时</translation>
    </message>
</context>
<context>
    <name>SpinBoxAndSlider</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>InputMixWidget</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>开</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关</translation>
    </message>
</context>
<context>
    <name>InputChWidget</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>INPUT CH</source>
        <translation>输入通道</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>开</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关</translation>
    </message>
    <message>
        <source>HIGH-IN</source>
        <translation>高电平</translation>
    </message>
    <message>
        <source>AUX </source>
        <translation>AUX </translation>
    </message>
    <message>
        <source>LOW-IN</source>
        <translation>低电平</translation>
    </message>
    <message>
        <source>BT </source>
        <translation>蓝牙 </translation>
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
        <translation>左</translation>
    </message>
    <message>
        <source>RCH</source>
        <translation>右</translation>
    </message>
</context>
<context>
    <name>SubMixPanel</name>
    <message>
        <source>HIGH-IN</source>
        <translation>高电平</translation>
    </message>
    <message>
        <source>LOW-IN</source>
        <translation>低电平</translation>
    </message>
    <message>
        <source>AUX</source>
        <translation>AUX</translation>
    </message>
    <message>
        <source>BT</source>
        <translation>蓝牙</translation>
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
        <translation>30%</translation>
    </message>
    <message>
        <source>50%</source>
        <translation>50%</translation>
    </message>
    <message>
        <source>80%</source>
        <translation>80%</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>MIX SOURCE</source>
        <translation>混音源</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关</translation>
    </message>
</context>
<context>
    <name>NoiseSetView</name>
    <message>
        <source>Gate Switch</source>
        <translation>噪声门开关</translation>
    </message>
    <message>
        <source>Threshold Level</source>
        <translation>阈值电平</translation>
    </message>
    <message>
        <source>Threshold Trigger Time</source>
        <translation>阈值触发时间</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>开</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关</translation>
    </message>
    <message>
        <source>Noise Gate</source>
        <translation>噪声门</translation>
    </message>
</context>
<context>
    <name>ResetOutputPanel</name>
    <message>
        <source>LPF Type</source>
        <translation>低通类型</translation>
    </message>
    <message>
        <source>HPF Type</source>
        <translation>高通类型</translation>
    </message>
    <message>
        <source>BUTTER</source>
        <translation>巴特沃斯</translation>
    </message>
    <message>
        <source>BESSEL</source>
        <translation>贝塞尔</translation>
    </message>
    <message>
        <source>LINKWITZ</source>
        <translation>林克维茨</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>AboutDialog</name>
    <message>
        <source>PC SW Version: %1</source>
        <translation>PC软件版本：%1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>BT Version: %1</source>
        <translation>蓝牙版本：%1</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
</context>
<context>
    <name>RouterInputSelPanel</name>
    <message>
        <source>HIGH-IN</source>
        <translation>高电平</translation>
    </message>
    <message>
        <source>LOW-IN</source>
        <translation>低电平</translation>
    </message>
    <message>
        <source>AUX</source>
        <translation>AUX</translation>
    </message>
    <message>
        <source>BT</source>
        <translation>蓝牙</translation>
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
        <translation>左</translation>
    </message>
    <message>
        <source>RCH</source>
        <translation>右</translation>
    </message>
    <message>
        <source>HIGH-IN </source>
        <translation>高电平 </translation>
    </message>
    <message>
        <source>LOW-IN </source>
        <translation>低电平 </translation>
    </message>
    <message>
        <source>AUX </source>
        <translation>AUX </translation>
    </message>
    <message>
        <source>BT </source>
        <translation>蓝牙 </translation>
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
        <translation>通道%1</translation>
    </message>
</context>
<context>
    <name>InputMixerPanel</name>
    <message>
        <source>CH</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>INPUT MIXER</source>
        <translation>输入混音</translation>
    </message>
    <message>
        <source>HIGH-IN</source>
        <translation>高电平</translation>
    </message>
    <message>
        <source>LOW-IN</source>
        <translation>低电平</translation>
    </message>
    <message>
        <source>AUX</source>
        <translation>AUX</translation>
    </message>
    <message>
        <source>BT</source>
        <translation>蓝牙</translation>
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
        <translation>高电平</translation>
    </message>
    <message>
        <source>LOW IN</source>
        <translation>低电平</translation>
    </message>
    <message>
        <source>AUX</source>
        <translation>AUX</translation>
    </message>
    <message>
        <source>BT</source>
        <translation>蓝牙</translation>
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
        <translation>主音源</translation>
    </message>
    <message>
        <source>DISCONNECT</source>
        <translation>未连接</translation>
    </message>
    <message>
        <source>CONNECTED</source>
        <translation>已连接</translation>
    </message>
    <message>
        <source>INPUT MIXER</source>
        <translation>输入混音</translation>
    </message>
    <message>
        <source>SAVE FILE</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>SETTINGS</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Load Default Scene</source>
        <translation>加载默认场景</translation>
    </message>
    <message>
        <source>Save As Default Scene</source>
        <translation>设为默认场景</translation>
    </message>
    <message>
        <source>Delete Default Scene</source>
        <translation>删除默认场景</translation>
    </message>
    <message>
        <source>Load Preset From File</source>
        <translation>从文件加载预设</translation>
    </message>
    <message>
        <source>Save Preset To File</source>
        <translation>保存预设到文件</translation>
    </message>
    <message>
        <source>Firmware Upgrade</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>Remote Firmware Upgrade</source>
        <translation>遥控器固件升级</translation>
    </message>
    <message>
        <source>Remout</source>
        <translation>遥控延时</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Factory Reset</source>
        <translation>恢复出厂设置</translation>
    </message>
    <message>
        <source>Noise Gate</source>
        <translation>噪声门</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
</context>
<context>
    <name>DataManager</name>
    <message>
        <source>NULL</source>
        <translation>无</translation>
    </message>
    <message>
        <source>FL FULL</source>
        <translation>左前全频</translation>
    </message>
    <message>
        <source>FR FULL</source>
        <translation>右前全频</translation>
    </message>
    <message>
        <source>FL TW</source>
        <translation>左前高音</translation>
    </message>
    <message>
        <source>FR TW</source>
        <translation>右前高音</translation>
    </message>
    <message>
        <source>FL MR</source>
        <translation>左前中音</translation>
    </message>
    <message>
        <source>FR MR</source>
        <translation>右前中音</translation>
    </message>
    <message>
        <source>FL WF</source>
        <translation>左前低音</translation>
    </message>
    <message>
        <source>FR WF</source>
        <translation>右前低音</translation>
    </message>
    <message>
        <source>RL FULL</source>
        <translation>左后全频</translation>
    </message>
    <message>
        <source>RR FULL</source>
        <translation>右后全频</translation>
    </message>
    <message>
        <source>RL TW</source>
        <translation>左后高音</translation>
    </message>
    <message>
        <source>RR TW</source>
        <translation>右后高音</translation>
    </message>
    <message>
        <source>RL MR</source>
        <translation>左后中音</translation>
    </message>
    <message>
        <source>RR MR</source>
        <translation>右后中音</translation>
    </message>
    <message>
        <source>RL WF</source>
        <translation>左后低音</translation>
    </message>
    <message>
        <source>RR WF</source>
        <translation>右后低音</translation>
    </message>
    <message>
        <source>SUB1</source>
        <translation>超低音1</translation>
    </message>
    <message>
        <source>SUB2</source>
        <translation>超低音2</translation>
    </message>
    <message>
        <source>CENTER FULL</source>
        <translation>中置全频</translation>
    </message>
    <message>
        <source>CENTER TW</source>
        <translation>中置高音</translation>
    </message>
    <message>
        <source>CENTER MR</source>
        <translation>中置中音</translation>
    </message>
    <message>
        <source>CENTER WF</source>
        <translation>中置低音</translation>
    </message>
    <message>
        <source>ROUND L</source>
        <translation>左环绕</translation>
    </message>
    <message>
        <source>ROUND R</source>
        <translation>右环绕</translation>
    </message>
    <message>
        <source>Front Center FULL</source>
        <translation>前中置全频</translation>
    </message>
    <message>
        <source>Front Center TW</source>
        <translation>前中置高音</translation>
    </message>
    <message>
        <source>Front Center MR</source>
        <translation>前中置中音</translation>
    </message>
    <message>
        <source>Front Center WF</source>
        <translation>前中置低音</translation>
    </message>
    <message>
        <source>Round L</source>
        <translation>左环绕</translation>
    </message>
    <message>
        <source>Round R</source>
        <translation>右环绕</translation>
    </message>
    <message>
        <source>D-Pillar L</source>
        <translation>左D柱</translation>
    </message>
    <message>
        <source>D-Pillar R</source>
        <translation>右D柱</translation>
    </message>
    <message>
        <source>SUB3</source>
        <translation>超低音3</translation>
    </message>
    <message>
        <source>SUB4</source>
        <translation>超低音4</translation>
    </message>
</context>
</TS>
