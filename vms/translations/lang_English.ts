<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
    <context>
        <name>AboutInfo</name>
        <message>
            <source>关于软件</source>
            <translation>About Software</translation>
        </message>
        <message>
            <source>Ctrl+S</source>
            <translation>Ctrl+S</translation>
            <extra-verbatim>a key sequence</extra-verbatim>
        </message>
        <message>
            <source>版本：</source>
            <translation>Version: </translation>
        </message>
        <message>
            <source>开源软件许可证</source>
            <translation>Open source software license</translation>
        </message>
        <message>
            <source>检查更新</source>
            <translation>Check for updating</translation>
        </message>
        <message>
            <source>全屏</source>
            <translation>Full screen</translation>
        </message>
        <message>
            <source>退出全屏</source>
            <translation>Quit full screen</translation>
        </message>
    </context>
    <context>
        <name>AccountInfo</name>
        <message>
            <source>账号管理</source>
            <translation>Account Management</translation>
        </message>
        <message>
            <source>添加</source>
            <translation>Add</translation>
        </message>
        <message>
            <source>删除</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>user</source>
            <translation>user</translation>
        </message>
        <message>
            <source>删除失败，配置文件无法写入!</source>
            <translation>Delete Failed: The Settings Could Not Be Written!</translation>
        </message>
    </context>
    <context>
        <name>AdminSet</name>
        <message>
            <source>设置账户密码</source>
            <translation>Set Account Password</translation>
        </message>
        <message>
            <source>账号</source>
            <translation>Account</translation>
        </message>
        <message>
            <source>当前密码</source>
            <translation>Current Password</translation>
        </message>
        <message>
            <source>密码</source>
            <translation>Password</translation>
        </message>
        <message>
            <source>确认密码</source>
            <translation>Confirm Password</translation>
        </message>
        <message>
            <source>修改</source>
            <translation>Modify</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>两次输入密码不一致!</source>
            <translation>Inconsistent Passwords Entered Twice!</translation>
        </message>
        <message>
            <source>密码不能为空!</source>
            <translation>Password Cannot Be Empty!</translation>
        </message>
        <message>
            <source>当前密码错误!</source>
            <translation>The Current Password Is Wrong!</translation>
        </message>
        <message>
            <source>保存失败!</source>
            <translation>Save Failed!</translation>
        </message>
    </context>
    <context>
        <name>ApplicationTrayController</name>
        <message>
            <source>最小化到托盘</source>
            <translation>Minimize to tray</translation>
        </message>
        <message>
            <source>关闭Velkor</source>
            <translation>Close Velkor</translation>
        </message>
        <message>
            <source>不再提醒</source>
            <translation>Do not remind again</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>Confirm</translation>
        </message>
    </context>
    <context>
        <name>BaseFunc</name>
        <message>
            <source>基本功能</source>
            <translation>General</translation>
        </message>
        <message>
            <source>状态指示灯</source>
            <translation>Status Indicator</translation>
        </message>
        <message>
            <source>巡检模式开关</source>
            <translation>Patrol Mode Switch</translation>
        </message>
        <message>
            <source>巡检模式间隔时间</source>
            <translation>Patrol Mode Interval</translation>
        </message>
    </context>
    <context>
        <name>CalendarTable</name>
        <message>
            <source>一,二,三,四,五,六,日</source>
            <translation>Mon,Tues,Wed,Thu,Fri,Sat,Sun</translation>
        </message>
    </context>
    <context>
        <name>CalendarWidget</name>
        <message>
            <source>年 </source>
            <translation>Year </translation>
        </message>
        <message>
            <source>月</source>
            <translation>Month</translation>
        </message>
    </context>
    <context>
        <name>CameraDevice</name>
        <message>
            <source>录制成功</source>
            <translation>Record successfully</translation>
        </message>
        <message>
            <source>录制失败</source>
            <translation>Recording failed</translation>
        </message>
        <message>
            <source>抓拍成功</source>
            <translation>Captured successfully</translation>
        </message>
        <message>
            <source>抓拍失败</source>
            <translation>Capture failed</translation>
        </message>
        <message>
            <source>视频已保存在%1</source>
            <translation>Video saved to %1</translation>
        </message>
        <message>
            <source>图片已保存在%1</source>
            <translation>Picture saved to %1</translation>
        </message>
    </context>
    <context>
        <name>CameraItem</name>
        <message>
            <source>离线</source>
            <translation>Offline</translation>
        </message>
        <message>
            <source>在线</source>
            <translation>Online</translation>
        </message>
        <message>
            <source>密码错误</source>
            <translation>Password error</translation>
        </message>
        <message>
            <source>已离线</source>
            <translation>Offline</translation>
        </message>
        <message>
            <source>端口错误</source>
            <translation>Port number error</translation>
        </message>
        <message>
            <source>未知命令</source>
            <translation>Unknown command</translation>
        </message>
        <message>
            <source>·REC</source>
            <translation>·REC</translation>
        </message>
    </context>
    <context>
        <name>CameraItemNeedAdd</name>
        <message>
            <source>设备型号</source>
            <translation>Device Model</translation>
        </message>
        <message>
            <source>IP地址</source>
            <translation>IP Address</translation>
        </message>
        <message>
            <source>端口号</source>
            <translation>Port Number</translation>
        </message>
        <message>
            <source>序列号</source>
            <translation>Serial Number</translation>
        </message>
    </context>
    <context>
        <name>CameraStorage</name>
        <message>
            <source> 系统信息</source>
            <translation> System Info</translation>
        </message>
        <message>
            <source> 相机设置</source>
            <translation> Camera</translation>
        </message>
        <message>
            <source>         基本功能</source>
            <translation>General</translation>
        </message>
        <message>
            <source>         移动侦测</source>
            <translation>Motion Detection</translation>
        </message>
        <message>
            <source>         包裹检测</source>
            <translation>Package Detection</translation>
        </message>
        <message>
            <source>         声光报警</source>
            <translation>Siren &amp; Light</translation>
        </message>
        <message>
            <source>         报警设置</source>
            <translation>Alarm Settings</translation>
        </message>
        <message>
            <source>         码流设置</source>
            <translation>Stream</translation>
        </message>
        <message>
            <source> 存储管理</source>
            <translation>Storage</translation>
        </message>
        <message>
            <source>相机设置</source>
            <translation>Camera Settings</translation>
        </message>
        <message>
            <source>NVR设置</source>
            <translation>NVR settings</translation>
        </message>
        <message>
            <source>存储管理</source>
            <translation>Storage</translation>
        </message>
        <message>
            <source>可用</source>
            <translation>Available</translation>
        </message>
        <message>
            <source>总容量：</source>
            <translation>Total Capacity:</translation>
        </message>
        <message>
            <source>格式化</source>
            <translation>Format</translation>
        </message>
        <message>
            <source>格式化中...</source>
            <translation>Formatting</translation>
        </message>
        <message>
            <source>格式化失败</source>
            <translation>Formatting failed</translation>
        </message>
        <message>
            <source>录像设置</source>
            <translation>Record</translation>
        </message>
        <message>
            <source>开启</source>
            <translation>Enable</translation>
        </message>
        <message>
            <source>录像模式</source>
            <translation>Record Mode</translation>
        </message>
        <message>
            <source>事件录像</source>
            <translation>Triggered by event</translation>
        </message>
        <message>
            <source>全天录像</source>
            <translation>All day</translation>
        </message>
    </context>
    <context>
        <name>ClientSet</name>
        <message>
            <source>客户端设置</source>
            <translation>Client Settings</translation>
        </message>
        <message>
            <source>   通用设置</source>
            <translation>   General</translation>
        </message>
        <message>
            <source>   关于软件</source>
            <translation>   About</translation>
        </message>
        <message>
            <source>   声音设置</source>
            <translation>   Sound</translation>
        </message>
        <message>
            <source>退出登录</source>
            <translation>Logout</translation>
        </message>
        <message>
            <source>PushButton</source>
            <translation>PushButton</translation>
            <extra-verbatim>replaced by the account name before it shows</extra-verbatim>
        </message>
    </context>
    <context>
        <name>CommonInfo</name>
        <message>
            <source>通用设置</source>
            <translation>General Settings</translation>
        </message>
        <message>
            <source>开机自动启动</source>
            <translation>Run at startup</translation>
        </message>
        <message>
            <source>自动更新</source>
            <translation>Auto update</translation>
        </message>
        <message>
            <source>预览轮巡时间</source>
            <translation>Preview patrol time</translation>
        </message>
        <message>
            <source>语言（重启后生效）</source>
            <translation>Language (Effective after reboot)</translation>
        </message>
        <message>
            <source>重启</source>
            <translation>Restart</translation>
        </message>
        <message>
            <source>下载录像到</source>
            <translation>Download videos from device to</translation>
        </message>
        <message>
            <source>保存图片到</source>
            <translation>Save pictures to</translation>
        </message>
        <message>
            <source>保存录制视频路径</source>
            <translation>Save recorded videos in client to</translation>
        </message>
        <message>
            <source>浏览</source>
            <translation>Browse</translation>
        </message>
        <message>
            <source>调试日志(启用后可用于排查问题，正常使用请保持关闭状态)</source>
            <translation>Debug log (for troubleshooting; keep it off otherwise)</translation>
        </message>
        <message>
            <source>30分钟无操作自动停止&apos;我的设备&apos;的播放</source>
            <translation>Stop playing &apos;My Device&apos; after 30 minutes idle</translation>
        </message>
        <message>
            <source>上传日志</source>
            <translation>Upload logs</translation>
        </message>
        <message>
            <source>消息提示</source>
            <translation>Notification</translation>
        </message>
        <message>
            <source> 清理缓存 </source>
            <translation> Clear cache </translation>
        </message>
        <message>
            <source>关闭主面板</source>
            <translation>Close the main panel</translation>
        </message>
        <message>
            <source>最小化到系统托盘</source>
            <translation>Minimize to tray</translation>
        </message>
        <message>
            <source>关闭Velkor</source>
            <translation>Close Velkor</translation>
        </message>
        <message>
            <source>用户手册下载</source>
            <translation>User manual</translation>
        </message>
        <message>
            <source>日志正在上传</source>
            <translation>Logs are being uploaded</translation>
        </message>
        <message>
            <source>上传结束后会提示结果</source>
            <translation>You will see the result when it ends</translation>
        </message>
        <message>
            <source>日志上传成功</source>
            <translation>Logs uploaded</translation>
        </message>
        <message>
            <source>日志已上传至云端</source>
            <translation>The logs have reached the cloud</translation>
        </message>
        <message>
            <source>日志上传失败</source>
            <translation>Log upload failed</translation>
        </message>
        <message>
            <source>请检查网络后重试，日志已保留在本地</source>
            <translation>Check the network and try again; the logs stay on this computer</translation>
        </message>
        <message>
            <source>缓存已清理</source>
            <translation>Cache cleared</translation>
        </message>
        <message>
            <source>日志和报警缓存文件已删除</source>
            <translation>Log and alarm cache files were removed</translation>
        </message>
        <message>
            <source>缓存未能全部清理</source>
            <translation>Cache not fully cleared</translation>
        </message>
        <message>
            <source>部分文件无法删除，详情见日志</source>
            <translation>Some files could not be removed; see the log for details</translation>
        </message>
    </context>
    <context>
        <name>CustomCombo</name>
        <message>
            <source>切换账号</source>
            <translation>Switch account</translation>
        </message>
        <message>
            <source>退出登录</source>
            <translation>Logout</translation>
        </message>
    </context>
    <context>
        <name>CustomMessageDialog</name>
        <message>
            <source>网络不可达</source>
            <translation>Network unreachable</translation>
        </message>
        <message>
            <source>密码错误</source>
            <translation>Password error</translation>
        </message>
        <message>
            <source>用户不存在</source>
            <translation>User does not exist</translation>
        </message>
        <message>
            <source>未知错误</source>
            <translation>Unknown error</translation>
        </message>
        <message>
            <source>连接失败</source>
            <translation>Connect failed</translation>
        </message>
        <message>
            <source>设备不支持</source>
            <translation>Device not supported</translation>
        </message>
        <message>
            <source>设备已添加</source>
            <translation>Device has been added</translation>
        </message>
        <message>
            <source>网络搜索中</source>
            <translation>Searching</translation>
        </message>
        <message>
            <source>确认要格式化吗？</source>
            <translation>Do you want to format?</translation>
        </message>
        <message>
            <source>确认重启设备吗？</source>
            <translation>Are you sure to restart the device?</translation>
        </message>
        <message>
            <source>确认删除设备吗？</source>
            <translation>Are you sure to delete the device?</translation>
        </message>
        <message>
            <source>确认要格式化磁盘吗？</source>
            <translation>Confirmed To Format The Disk?</translation>
        </message>
        <message>
            <source>当前相机正在下载!</source>
            <translation>Downloading, please wait</translation>
        </message>
        <message>
            <source>账号错误</source>
            <translation>Account error</translation>
        </message>
        <message>
            <source>确认要修改密码吗?</source>
            <translation>Confirmed To Change Password?</translation>
        </message>
        <message>
            <source>正在下载中，此时无法进行操作</source>
            <translation>Downloading In Progress, Unable To Proceed At This Time</translation>
        </message>
        <message>
            <source>云设备只支持一个窗口预览</source>
            <translation>Cloud Devices Only Support One Window Preview</translation>
        </message>
        <message>
            <source>云设备只支持一个窗口回放</source>
            <translation>Cloud Devices Only Support Playback Of One Window</translation>
        </message>
        <message>
            <source>没有操作30分钟后自动关闭</source>
            <translation>Automatic switch-off after 30 minutes of no operation</translation>
        </message>
        <message>
            <source>当前操作暂无权限</source>
            <translation>No permission for current operation</translation>
        </message>
        <message>
            <source>当前设备无回放权限</source>
            <translation>Current device has no playback permission</translation>
        </message>
        <message>
            <source>是否删除预置点？</source>
            <translation>Do you want to delete the preset point?</translation>
        </message>
        <message>
            <source>删除预置点失败</source>
            <translation>Failed to delete preset point</translation>
        </message>
        <message>
            <source>添加预置点失败</source>
            <translation>Failed to add preset point</translation>
        </message>
        <message>
            <source>请先设置预置点</source>
            <translation>Please set the preset point first</translation>
        </message>
        <message>
            <source>预置点个数已满</source>
            <translation>The number of preset points is full</translation>
        </message>
        <message>
            <source>当前已是最新版本</source>
            <translation>The current version is the latest</translation>
        </message>
        <message>
            <source>即将跳转到外部浏览器</source>
            <translation>Will redirect to an external browser</translation>
        </message>
        <message>
            <source>清理临时缓存文件</source>
            <translation>Clean up temporary cache files</translation>
        </message>
        <message>
            <source>下载失败</source>
            <translation>Download failed</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>Confirm</translation>
        </message>
        <message>
            <source>确认</source>
            <translation>Confirm</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>无法写入所选文件夹，请选择其他文件夹</source>
            <translation>The chosen folder cannot be written to. Please choose another folder.</translation>
        </message>
    </context>
    <context>
        <name>CustomTip</name>
        <message>
            <source>录制成功</source>
            <translation>Record successfully</translation>
        </message>
        <message>
            <source>已保存至本地文件/下载/NVR视频</source>
            <translation>Have saved to local path: /Downloads/NVR Videos</translation>
        </message>
        <message>
            <source>我知道了  5s</source>
            <translation>I know 5s</translation>
        </message>
        <message>
            <source>我知道了</source>
            <translation>I know</translation>
        </message>
        <message>
            <source>我知道了 %1s</source>
            <translation>Got it %1s</translation>
        </message>
        <message>
            <source>点击查看</source>
            <translation>Click to view</translation>
        </message>
    </context>
    <context>
        <name>DeviceAdd</name>
        <message>
            <source>添加设备</source>
            <translation>Add Device</translation>
        </message>
        <message>
            <source>在线搜索</source>
            <translation>Search Device in LAN</translation>
        </message>
        <message>
            <source>iP地址/端口号</source>
            <translation>IP Address &amp;&amp; Port Number</translation>
        </message>
        <message>
            <source>相机扫码</source>
            <translation>Scan QR code</translation>
        </message>
    </context>
    <context>
        <name>DeviceTree</name>
        <message>
            <source>设备</source>
            <translation>Device</translation>
        </message>
        <message>
            <source>搜索</source>
            <translation>Search</translation>
        </message>
    </context>
    <context>
        <name>DiskStorage</name>
        <message>
            <source>硬盘存储</source>
            <translation>Hard Disk Storage</translation>
        </message>
        <message>
            <source>可用</source>
            <translation>Available</translation>
        </message>
        <message>
            <source>总容量:</source>
            <translation>Total Capacity</translation>
        </message>
        <message>
            <source>格式化硬盘</source>
            <translation>Formatting The Hard Disk</translation>
        </message>
        <message>
            <source>格式化中...</source>
            <translation>Formatting...</translation>
        </message>
    </context>
    <context>
        <name>DormancyBox</name>
        <message>
            <source>00:00</source>
            <translation>00:00</translation>
            <extra-verbatim>a time</extra-verbatim>
        </message>
        <message>
            <source>已休眠时间</source>
            <translation>Sleep time</translation>
        </message>
    </context>
    <context>
        <name>DownloadVideo</name>
        <message>
            <source>下载中</source>
            <translation>Downloading</translation>
        </message>
        <message>
            <source>已完成</source>
            <translation>Completed</translation>
        </message>
        <message>
            <source>已中断</source>
            <translation>Interrupted</translation>
        </message>
    </context>
    <context>
        <name>FillLab</name>
        <message>
            <source>NO PICK</source>
            <translation>NO PICK</translation>
            <extra-verbatim>the filler shows it in every language</extra-verbatim>
        </message>
    </context>
    <context>
        <name>FirmwareUpdate</name>
        <message>
            <source>固件更新</source>
            <translation>Firmware Upgrade</translation>
        </message>
        <message>
            <source>请使用正确的固件</source>
            <translation>Please use the correct firmware</translation>
        </message>
        <message>
            <source>固件升级中,请稍后查看升级结果</source>
            <translation>Firmware upgrade in progress, please check the upgrade results later</translation>
        </message>
        <message>
            <source>请选择固件</source>
            <translation>Please select firmware</translation>
        </message>
        <message>
            <source>固件发送成功</source>
            <translation>Firmware sent successfully</translation>
        </message>
        <message>
            <source>更新失败,请检查更新包</source>
            <translation>Update failed, please check the update package</translation>
        </message>
        <message>
            <source>打开文件失败</source>
            <translation>fail to open file</translation>
        </message>
        <message>
            <source>如果关闭窗口,更新将中断</source>
            <translation>If the window is closed, the update will be interrupted</translation>
        </message>
        <message>
            <source>浏览</source>
            <translation>Browse</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>Confirm</translation>
        </message>
    </context>
    <context>
        <name>FormatWidget</name>
        <message>
            <source>确认要格式化吗？</source>
            <translation>Do you want to format?</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>Confirm</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>Cancel</translation>
        </message>
    </context>
    <context>
        <name>IOTLogin</name>
        <message>
            <source>Velkor 账号登录</source>
            <translation>Velkor Account Login</translation>
        </message>
        <message>
            <source>国家</source>
            <translation>Country</translation>
        </message>
        <message>
            <source>账号</source>
            <translation>Account</translation>
        </message>
        <message>
            <source>密码</source>
            <translation>Password</translation>
        </message>
        <message>
            <source>请输入账号</source>
            <translation>Please input the account</translation>
        </message>
        <message>
            <source>请输入密码</source>
            <translation>Please Enter Password</translation>
        </message>
        <message>
            <source>登录</source>
            <translation>Login</translation>
        </message>
        <message>
            <source>登录中</source>
            <translation>Logging In</translation>
        </message>
        <message>
            <source>登录成功</source>
            <translation>Login Successful</translation>
        </message>
        <message>
            <source>自动登录</source>
            <translation>Auto Login</translation>
        </message>
        <message>
            <source>二维码已失效</source>
            <translation>The QR code has expired</translation>
        </message>
        <message>
            <source>点击刷新</source>
            <translation>Click to refresh</translation>
        </message>
        <message>
            <source>请使用Velkor APP扫码登录</source>
            <translation>Please use Velkor APP to scan and log in</translation>
        </message>
        <message>
            <source>账号不能为空</source>
            <translation>Account cannot be empty</translation>
        </message>
        <message>
            <source>密码不能为空</source>
            <translation>Password cannot be empty</translation>
        </message>
        <message>
            <source>登录失败</source>
            <translation>Login failed</translation>
        </message>
        <message>
            <source>账号或密码有误</source>
            <translation>Account or password incorrect</translation>
        </message>
        <message>
            <source>登录失效</source>
            <translation>Login failure</translation>
        </message>
        <message>
            <source>登录信息已过期，请重新登录!</source>
            <translation>Session expired, please log in again</translation>
        </message>
        <message>
            <source>密码错误</source>
            <translation>Password error</translation>
        </message>
    </context>
    <context>
        <name>IOTNvrItem</name>
        <message>
            <source>离线</source>
            <translation>Offline</translation>
        </message>
        <message>
            <source>在线</source>
            <translation>Online</translation>
        </message>
        <message>
            <source>低功耗休眠</source>
            <translation>Low Power Sleep</translation>
        </message>
        <message>
            <source>连接中...</source>
            <translation>Connecting...</translation>
        </message>
        <message>
            <source>密码错误</source>
            <translation>Password error</translation>
        </message>
        <message>
            <source>已离线</source>
            <translation>Offline</translation>
        </message>
        <message>
            <source>端口错误</source>
            <translation>Port number error</translation>
        </message>
        <message>
            <source>未知命令</source>
            <translation>Unknown command</translation>
        </message>
    </context>
    <context>
        <name>IotFallCombo</name>
        <message>
            <source>账号或密码有误</source>
            <translation>Account or password incorrect</translation>
        </message>
    </context>
    <context>
        <name>IotItem</name>
        <message>
            <source>离线</source>
            <translation>Offline</translation>
        </message>
        <message>
            <source>在线</source>
            <translation>Online</translation>
        </message>
        <message>
            <source>低功耗休眠</source>
            <translation>Low Power Sleep</translation>
        </message>
        <message>
            <source>连接中...</source>
            <translation>Connecting...</translation>
        </message>
        <message>
            <source>预览</source>
            <translation>Live</translation>
        </message>
        <message>
            <source>回放</source>
            <translation>Playback</translation>
        </message>
        <message>
            <source>未知命令</source>
            <translation>Unknown command</translation>
        </message>
    </context>
    <context>
        <name>IotSuccessCombo</name>
        <message>
            <source>账号绑定成功</source>
            <translation>Account linked</translation>
        </message>
    </context>
    <context>
        <name>IpPortSearchPage</name>
        <message>
            <source>添加</source>
            <translation>Add</translation>
        </message>
        <message>
            <source>端口号</source>
            <translation>Port Number</translation>
        </message>
    </context>
    <context>
        <name>LoginPage</name>
        <message>
            <source>客户端登录</source>
            <translation>Client login</translation>
        </message>
        <message>
            <source>首次登录，请创建您的登录密码</source>
            <translation>First login, please create your login password</translation>
        </message>
        <message>
            <source>账号</source>
            <translation>Account</translation>
        </message>
        <message>
            <source>密码</source>
            <translation>Password</translation>
        </message>
        <message>
            <source>自动登录</source>
            <translation>Auto Login</translation>
        </message>
        <message>
            <source>记住密码</source>
            <translation>Save password</translation>
        </message>
        <message>
            <source>登录</source>
            <translation>Login</translation>
        </message>
        <message>
            <source>确认</source>
            <translation>Confirm</translation>
        </message>
        <message>
            <source>请创建密码</source>
            <translation>Please create the password</translation>
        </message>
        <message>
            <source>请输入密码</source>
            <translation>Please input a password</translation>
        </message>
        <message>
            <source>欢迎登录</source>
            <translation>Welcome to Login</translation>
        </message>
    </context>
    <context>
        <name>MainVms</name>
        <message>
            <source>预览</source>
            <translation>Preview</translation>
        </message>
        <message>
            <source>回放</source>
            <translation>Playback</translation>
        </message>
        <message>
            <source>商城</source>
            <translation>Mall</translation>
        </message>
        <message>
            <source>报警消息</source>
            <translation>Alarm Message</translation>
        </message>
        <message>
            <source>设置</source>
            <translation>Settings</translation>
        </message>
        <message>
            <source>账号或密码有误</source>
            <translation>Account or password incorrect</translation>
        </message>
    </context>
    <context>
        <name>MotionDectect</name>
        <message>
            <source>移动侦测</source>
            <translation>Motion Detection</translation>
        </message>
        <message>
            <source>移动侦测灵敏度</source>
            <translation>Sensitivity</translation>
        </message>
        <message>
            <source>关</source>
            <translation>Disable</translation>
        </message>
        <message>
            <source>低</source>
            <translation>Low</translation>
        </message>
        <message>
            <source>中</source>
            <translation>Medium</translation>
        </message>
        <message>
            <source>高</source>
            <translation>High</translation>
        </message>
        <message>
            <source>移动侦测区域设置</source>
            <translation>Area</translation>
        </message>
        <message>
            <source>设置</source>
            <translation>Settings</translation>
        </message>
        <message>
            <source>布防时间</source>
            <translation>Arming Schedule</translation>
        </message>
        <message>
            <source>人形过滤</source>
            <translation>Human Detection</translation>
        </message>
        <message>
            <source>检测目标</source>
            <translation>Detection Object</translation>
        </message>
        <message>
            <source>联动触发</source>
            <translation>Linkage</translation>
        </message>
        <message>
            <source>机动车</source>
            <translation>Vehicle</translation>
        </message>
        <message>
            <source>非机动车</source>
            <translation>Non-Motor Vehicle</translation>
        </message>
        <message>
            <source>人形</source>
            <translation>Human</translation>
        </message>
        <message>
            <source>录像</source>
            <translation>Record</translation>
        </message>
        <message>
            <source>消息上报</source>
            <translation>Message reporting</translation>
        </message>
    </context>
    <context>
        <name>MqttPlayWindow</name>
        <message>
            <source>返回回放</source>
            <translation>Return to playback</translation>
        </message>
        <message>
            <source>扬声器</source>
            <translation>Speaker</translation>
        </message>
        <message>
            <source>全屏</source>
            <translation>Full screen</translation>
        </message>
        <message>
            <source>退出全屏</source>
            <translation>Quit full screen</translation>
        </message>
    </context>
    <context>
        <name>NVRSetWgt</name>
        <message>
            <source>NVR设置</source>
            <translation>NVR</translation>
        </message>
        <message>
            <source> 系统信息</source>
            <translation> System Info</translation>
        </message>
        <message>
            <source> 网络管理</source>
            <translation> Network</translation>
        </message>
        <message>
            <source>       硬盘存储</source>
            <translation>    Hard Disks</translation>
        </message>
        <message>
            <source>       存储设置</source>
            <translation>    Storage Settings</translation>
        </message>
        <message>
            <source> 系统重置</source>
            <translation> System reset</translation>
        </message>
        <message>
            <source> 存储管理</source>
            <translation> Storage</translation>
        </message>
        <message>
            <source>未检测到硬盘</source>
            <translation>No hard disk found</translation>
        </message>
        <message>
            <source>格式化失败</source>
            <translation>Formatting failed</translation>
        </message>
    </context>
    <context>
        <name>NetManage</name>
        <message>
            <source>网络管理</source>
            <translation>Network Management</translation>
        </message>
        <message>
            <source>连接方式</source>
            <translation>Connection Method</translation>
        </message>
        <message>
            <source>子网掩码</source>
            <translation>Subnet Mask</translation>
        </message>
        <message>
            <source>网关地址</source>
            <translation>Default Gateway</translation>
        </message>
        <message>
            <source>保存</source>
            <translation>Save</translation>
        </message>
        <message>
            <source>更新</source>
            <translation>Update</translation>
        </message>
        <message>
            <source>IP地址无效</source>
            <translation>Invalid IP address</translation>
        </message>
        <message>
            <source>子网掩码无效</source>
            <translation>Invalid subnet mask</translation>
        </message>
        <message>
            <source>网关地址无效</source>
            <translation>Invalid gateway</translation>
        </message>
        <message>
            <source>DNS服务器地址无效</source>
            <translation>Invalid DNS server address</translation>
        </message>
        <message>
            <source>IP协议类型</source>
            <translation>IP Protocol</translation>
        </message>
        <message>
            <source>IP地址</source>
            <translation>IP Address</translation>
        </message>
        <message>
            <source>首选DNS服务器</source>
            <translation>Preferred DNS</translation>
        </message>
        <message>
            <source>备选DNS服务器</source>
            <translation>Alternate DNS</translation>
        </message>
        <message>
            <source>动态IP</source>
            <translation>Dynamic IP</translation>
        </message>
        <message>
            <source>静态IP</source>
            <translation>Static IP</translation>
        </message>
        <message>
            <source>(可选)</source>
            <translation>(optional)</translation>
        </message>
    </context>
    <context>
        <name>NvrDeviceLogin</name>
        <message>
            <source>请输入NVR账户密码</source>
            <translation>Please input the NVR&apos;s account and password</translation>
        </message>
        <message>
            <source>请输入设备访问密码</source>
            <translation>Please enter the device access password</translation>
        </message>
        <message>
            <source>账号</source>
            <translation>Account</translation>
        </message>
        <message>
            <source>密码</source>
            <translation>Password</translation>
        </message>
        <message>
            <source>请输入账号</source>
            <translation>Please input the account</translation>
        </message>
        <message>
            <source>请输入密码</source>
            <translation>Please input the password</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>Confirm</translation>
        </message>
    </context>
    <context>
        <name>NvrItem</name>
        <message>
            <source>在线</source>
            <translation>Online</translation>
        </message>
        <message>
            <source>离线</source>
            <translation>Offline</translation>
        </message>
    </context>
    <context>
        <name>NvrSystemInfo</name>
        <message>
            <source>系统信息</source>
            <translation>System Information</translation>
        </message>
        <message>
            <source>设备型号：</source>
            <translation>Device model:</translation>
        </message>
        <message>
            <source>通道数：</source>
            <translation>Number of channels:</translation>
        </message>
        <message>
            <source>设备序列号：</source>
            <translation>Device serial number:</translation>
        </message>
        <message>
            <source>设备服务号：</source>
            <translation>Device service number:</translation>
        </message>
        <message>
            <source>系统版本号：</source>
            <translation>System version:</translation>
        </message>
        <message>
            <source>系统更新</source>
            <translation>System Upgrade</translation>
        </message>
        <message>
            <source>检查更新</source>
            <translation>Check Upgrade</translation>
        </message>
        <message>
            <source>更新系统</source>
            <translation>Upgrade</translation>
        </message>
        <message>
            <source>重启设备</source>
            <translation>Reboot</translation>
        </message>
        <message>
            <source>删除设备</source>
            <translation>Delete</translation>
        </message>
    </context>
    <context>
        <name>OnVif</name>
        <message>
            <source>IP地址</source>
            <translation>IP Address</translation>
        </message>
    </context>
    <context>
        <name>OnVifChildWgt</name>
        <message>
            <source>修改密码</source>
            <translation>Modify Password</translation>
        </message>
        <message>
            <source>密码必须经过修改之后才能开启onvif设置</source>
            <translation>The password must be modified to enable Onvif</translation>
        </message>
        <message>
            <source>密码</source>
            <translation>Password</translation>
        </message>
        <message>
            <source>请输入密码</source>
            <translation>Please input password</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>Confirm</translation>
        </message>
    </context>
    <context>
        <name>OnlineSearchPage</name>
        <message>
            <source>请确保设备已加入局域网中，且与客户端所在PC在同一网段</source>
            <translation>Please make sure the device is in the same network segment with the client</translation>
        </message>
    </context>
    <context>
        <name>PbClipDownload</name>
        <message>
            <source>不支持下载</source>
            <translation>Download Not Supported</translation>
        </message>
        <message>
            <source>剪辑录像失败</source>
            <translation>Editing video failed</translation>
        </message>
        <message>
            <source>提示</source>
            <translation>Tip</translation>
        </message>
        <message>
            <source>下载中</source>
            <translation>Downloading</translation>
        </message>
    </context>
    <context>
        <name>PictureWidget</name>
        <message>
            <source>移动侦测</source>
            <translation>Motion detected</translation>
        </message>
        <message>
            <source>有客来访</source>
            <translation>Visitor at door</translation>
        </message>
        <message>
            <source>噪声检测</source>
            <translation>Noise detected</translation>
        </message>
        <message>
            <source>哭声检测</source>
            <translation>Crying detected</translation>
        </message>
        <message>
            <source>呼叫消息</source>
            <translation>Call message</translation>
        </message>
        <message>
            <source>有人强拆</source>
            <translation>Tampering</translation>
        </message>
        <message>
            <source>人形侦测</source>
            <translation>Person detected</translation>
        </message>
        <message>
            <source>犬吠检测</source>
            <translation>Dog barking</translation>
        </message>
        <message>
            <source>智能车辆侦测</source>
            <translation>Smart: vehicle</translation>
        </message>
        <message>
            <source>智能宠物侦测</source>
            <translation>Smart: pet</translation>
        </message>
        <message>
            <source>智能包裹侦测</source>
            <translation>Smart: package</translation>
        </message>
        <message>
            <source>智能人形侦测</source>
            <translation>Smart: person</translation>
        </message>
        <message>
            <source>高温报警</source>
            <translation>High temp.</translation>
        </message>
        <message>
            <source>低温报警</source>
            <translation>Low temp.</translation>
        </message>
        <message>
            <source>干燥报警</source>
            <translation>Dryness alarm</translation>
        </message>
        <message>
            <source>潮湿报警</source>
            <translation>Humidity alarm</translation>
        </message>
        <message>
            <source>遮脸侦测</source>
            <translation>Face covered</translation>
        </message>
        <message>
            <source>趴睡侦测</source>
            <translation>Prone sleeping</translation>
        </message>
        <message>
            <source>未检测到脸部</source>
            <translation>No face seen</translation>
        </message>
        <message>
            <source>未知事件</source>
            <translation>Unknown event</translation>
        </message>
    </context>
    <context>
        <name>PlayBackLabel</name>
        <message>
            <source>录像已结束!</source>
            <translation>Recording ended!</translation>
        </message>
        <message>
            <source>加载中</source>
            <translation>Loading</translation>
        </message>
        <message>
            <source>视频已加密</source>
            <translation>Encrypted Video</translation>
        </message>
        <message>
            <source>播放结束</source>
            <translation>Playback ended</translation>
        </message>
        <message>
            <source>暂无事件录像</source>
            <translation>No event recording</translation>
        </message>
        <message>
            <source>暂无录像</source>
            <translation>No Video</translation>
        </message>
        <message>
            <source>加载失败</source>
            <translation>Loading Failed</translation>
        </message>
        <message>
            <source>设备断开</source>
            <translation>Device Disconnect</translation>
        </message>
        <message>
            <source>无SD卡</source>
            <translation>No Sd Card</translation>
        </message>
        <message>
            <source>请稍后重试</source>
            <translation>Please try again later.</translation>
        </message>
        <message>
            <source>不支持的SD卡</source>
            <translation>No support SD card</translation>
        </message>
        <message>
            <source>为节省设备电量，即将进入休眠模式
点击视频窗口可以继续播放</source>
            <translation>To save the device&apos;s battery, it will sleep soon.
Click the video window to keep playing.</translation>
        </message>
        <message>
            <source>不支持下载</source>
            <translation>Download Not Supported</translation>
        </message>
        <message>
            <source>下载成功</source>
            <translation>Download successful</translation>
        </message>
        <message>
            <source>下载失败</source>
            <translation>Download failed</translation>
        </message>
        <message>
            <source>图片已保存在%1</source>
            <translation>Picture saved to %1</translation>
        </message>
        <message>
            <source>视频已保存在%1</source>
            <translation>Video saved to %1</translation>
        </message>
        <message>
            <source>窗口:%1</source>
            <translation>Window:%1</translation>
        </message>
    </context>
    <context>
        <name>PlayBackSetting</name>
        <message>
            <source>事件</source>
            <translation>Event</translation>
        </message>
        <message>
            <source>剪辑视频</source>
            <translation>Clip video</translation>
        </message>
        <message>
            <source>任务列表</source>
            <translation>Task List</translation>
        </message>
        <message>
            <source>日历</source>
            <translation>Calendar</translation>
        </message>
        <message>
            <source>播放</source>
            <translation>Play</translation>
        </message>
        <message>
            <source>暂停</source>
            <translation>Pause</translation>
        </message>
        <message>
            <source>下一帧</source>
            <translation>Next frame</translation>
        </message>
        <message>
            <source>停止</source>
            <translation>Stop</translation>
        </message>
        <message>
            <source>减速</source>
            <translation>Speed down</translation>
        </message>
        <message>
            <source>加速</source>
            <translation>Speed up</translation>
        </message>
        <message>
            <source>放大进度条</source>
            <translation>Zoom in</translation>
        </message>
        <message>
            <source>缩小进度条</source>
            <translation>Zoom out</translation>
        </message>
        <message>
            <source>分屏</source>
            <translation>Split screen</translation>
        </message>
        <message>
            <source>扬声器</source>
            <translation>Volume</translation>
        </message>
        <message>
            <source>全屏</source>
            <translation>Full screen</translation>
        </message>
        <message>
            <source>退出全屏</source>
            <translation>Quit full screen</translation>
        </message>
        <message>
            <source>1x</source>
            <translation>1x</translation>
            <extra-verbatim>a speed</extra-verbatim>
        </message>
    </context>
    <context>
        <name>PlayBackVideoTimeSelect</name>
        <message>
            <source>完成</source>
            <translation>Complete</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>Cancel</translation>
        </message>
    </context>
    <context>
        <name>PlaybackDownload</name>
        <message>
            <source>下载</source>
            <translation>Download</translation>
        </message>
        <message>
            <source>名称</source>
            <translation>Name</translation>
        </message>
        <message>
            <source>开始</source>
            <translation>Start</translation>
        </message>
        <message>
            <source>结束</source>
            <translation>End</translation>
        </message>
        <message>
            <source>下载进度</source>
            <translation>Download Progress</translation>
        </message>
        <message>
            <source>操作</source>
            <translation>Operation</translation>
        </message>
        <message>
            <source>打开下载文件夹</source>
            <translation>Open download folder</translation>
        </message>
        <message>
            <source>下载失败</source>
            <translation>Download failed</translation>
        </message>
    </context>
    <context>
        <name>QrScansPage</name>
        <message>
            <source>设备为WIFI相机，未加入到局域网中</source>
            <translation>The device is a WIFI camera, which is not in the LAN</translation>
        </message>
        <message>
            <source>请将设备接通电源</source>
            <translation>Please power on the device</translation>
        </message>
        <message>
            <source>路由器、手机和设备尽量靠近</source>
            <translation>Please place device &amp; phone close to your router for better signal</translation>
        </message>
        <message>
            <source>请等待指示灯变成红灯闪烁</source>
            <translation>Please wait until the indicator turns red and blinks</translation>
        </message>
        <message>
            <source>下一步</source>
            <translation>Next Step</translation>
        </message>
        <message>
            <source>保持约15-25cm的距离，且保持手机屏幕不要移动,设备扫描二维码成功后会发出提示音</source>
            <translation>Scan the QR code below with the device at a distance of 15-25cm. A tone will be heard when successfully scanned</translation>
        </message>
        <message>
            <source>二维码对准设备距离约15-25cm，设备扫描二维码成功后会发出提示音</source>
            <translation>Scan the QR code below with the device at a distance of 15-25cm. A tone will be heard when successfully scanned</translation>
        </message>
        <message>
            <source>听到提示音</source>
            <translation>Heard the prompt tone</translation>
        </message>
    </context>
    <context>
        <name>SecondStart</name>
        <message>
            <source>Velkor 已在运行</source>
            <translation>Velkor is already running</translation>
        </message>
        <message>
            <source>同一文件夹只能运行一个客户端，请在任务栏或托盘中打开正在运行的窗口。</source>
            <translation>Only one client can run with this folder. Open the running window from the taskbar or the tray.</translation>
        </message>
    </context>
    <context>
        <name>SetDeviceNamePage</name>
        <message>
            <source>设备名称</source>
            <translation>Device Name</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>确认</source>
            <translation>Confirm</translation>
        </message>
    </context>
    <context>
        <name>ShoppingWidget</name>
        <message>
            <source>主页</source>
            <translation>Home</translation>
        </message>
        <message>
            <source>刷新</source>
            <translation>Refresh</translation>
        </message>
        <message>
            <source>在外部浏览器打开</source>
            <translation>Open in an external browser</translation>
        </message>
        <message>
            <source>抱歉，目前无法打开商城，请尝试刷新页面</source>
            <translation>Sorry, the mall cannot be opened at the moment. Please try refreshing the page.</translation>
        </message>
    </context>
    <context>
        <name>StorageSetting</name>
        <message>
            <source>存储设置</source>
            <translation>Storage Settings</translation>
        </message>
        <message>
            <source>循环写入</source>
            <translation>Loop Write</translation>
        </message>
        <message>
            <source>录像</source>
            <translation>Recording</translation>
        </message>
        <message>
            <source>录像过期时间(天)</source>
            <translation>Recording Expiration Time (Days)</translation>
        </message>
        <message>
            <source>(有效范围为1~750)</source>
            <translation>The Effective Range Is 1~750</translation>
        </message>
    </context>
    <context>
        <name>StoreNotice</name>
        <message>
            <source>设置文件已损坏，已恢复默认设置；损坏的文件已另存在原文件旁。</source>
            <translation>The settings file was damaged and the defaults apply; the damaged file was kept beside it.</translation>
        </message>
        <message>
            <source>设置无法保存，原有文件保持不变。详情见日志。</source>
            <translation>Your settings cannot be saved; the existing file is left unchanged. The log has the details.</translation>
        </message>
        <message>
            <source>无法读取文件密钥：%1（%2）。设置无法读取或保存。</source>
            <translation>The file key cannot be read: %1 (%2). Settings cannot be read or saved.</translation>
        </message>
        <message>
            <source>无法读取文件密钥：%1（%2）。设置无法读取或保存，云端设备也无法连接。</source>
            <translation>The file key cannot be read: %1 (%2). Settings cannot be read or saved, and cloud devices cannot connect.</translation>
        </message>
        <message>
            <source>文件不存在</source>
            <translation>the file does not exist</translation>
        </message>
        <message>
            <source>当前用户没有读取权限</source>
            <translation>the current user may not read it</translation>
        </message>
        <message>
            <source>文件无法读取</source>
            <translation>the file cannot be read</translation>
        </message>
        <message>
            <source>其中没有有效的文件密钥</source>
            <translation>it holds no valid file key</translation>
        </message>
    </context>
    <context>
        <name>SystemInfo</name>
        <message>
            <source>系统信息</source>
            <translation>System Information</translation>
        </message>
        <message>
            <source>产品序列号：</source>
            <translation>Serial Number:</translation>
        </message>
        <message>
            <source>系统版本：</source>
            <translation>Device Version：</translation>
        </message>
        <message>
            <source>设备型号：</source>
            <translation>Device Model:</translation>
        </message>
        <message>
            <source>设备版本：</source>
            <translation>Device version：</translation>
        </message>
        <message>
            <source>系统更新</source>
            <translation>System Upgrade</translation>
        </message>
        <message>
            <source>固件更新</source>
            <translation>Firmware Upgrade</translation>
        </message>
        <message>
            <source>重启和删除</source>
            <translation>Reboot and delete</translation>
        </message>
        <message>
            <source>删除</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>重启</source>
            <translation>Restart</translation>
        </message>
        <message>
            <source>重启设备</source>
            <translation>Reboot</translation>
        </message>
        <message>
            <source>删除设备</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>消息提示</source>
            <translation>Notification</translation>
        </message>
    </context>
    <context>
        <name>SystemUpdate</name>
        <message>
            <source>系统更新</source>
            <translation>System Upgrade</translation>
        </message>
        <message>
            <source>请使用正确的更新包</source>
            <translation>Please use the correct update</translation>
        </message>
        <message>
            <source>系统更新中,请稍后查看更新结果</source>
            <translation>System update in progress, please check the update results later</translation>
        </message>
        <message>
            <source>请选择更新包</source>
            <translation>Please select the update package</translation>
        </message>
    </context>
    <context>
        <name>TrayManager</name>
        <message>
            <source>显示主窗口</source>
            <translation>Display the main window</translation>
        </message>
        <message>
            <source>退出Velkor</source>
            <translation>Exit Velkor</translation>
        </message>
    </context>
    <context>
        <name>TrayMessageLeftWidget</name>
        <message>
            <source>取消闪烁</source>
            <translation>Stop flashing</translation>
        </message>
    </context>
    <context>
        <name>TrayMessageRightWidget</name>
        <message>
            <source>Velkor</source>
            <translation>Velkor</translation>
            <extra-verbatim>the product name</extra-verbatim>
        </message>
        <message>
            <source>退出 Velkor</source>
            <translation>Exit Velkor</translation>
        </message>
    </context>
    <context>
        <name>UserSet</name>
        <message>
            <source>用户名</source>
            <translation>User Name</translation>
        </message>
        <message>
            <source>密码</source>
            <translation>Password</translation>
        </message>
        <message>
            <source>确认</source>
            <translation>Confirm</translation>
        </message>
        <message>
            <source>用户权限</source>
            <translation>User Permissions</translation>
        </message>
        <message>
            <source>功能权限</source>
            <translation>Functional Permissions</translation>
        </message>
        <message>
            <source>全选</source>
            <translation>Select All</translation>
        </message>
        <message>
            <source>预览</source>
            <translation>Preview</translation>
        </message>
        <message>
            <source>回放</source>
            <translation>Playback</translation>
        </message>
        <message>
            <source>添加删除设备</source>
            <translation>Add/Remove Devices</translation>
        </message>
        <message>
            <source>设备配置</source>
            <translation>Device Configuration</translation>
        </message>
        <message>
            <source>客户端配置</source>
            <translation>Client Configuration</translation>
        </message>
        <message>
            <source>保存</source>
            <translation>Save</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>恢复默认</source>
            <translation>Restore Default</translation>
        </message>
        <message>
            <source>请输入用户名!</source>
            <translation>Please Enter Your Username!</translation>
        </message>
        <message>
            <source>用户名已存在!</source>
            <translation>Username Already Exists!</translation>
        </message>
        <message>
            <source>请设置密码!</source>
            <translation>Please Set A Password!</translation>
        </message>
        <message>
            <source>请确认密码!</source>
            <translation>Please Confirm The Password!</translation>
        </message>
        <message>
            <source>两次输入密码不一致!</source>
            <translation>Inconsistent Passwords Entered Twice!</translation>
        </message>
        <message>
            <source>账号数量已达上限!</source>
            <translation>The Account Limit Has Been Reached!</translation>
        </message>
        <message>
            <source>保存失败!</source>
            <translation>Save Failed!</translation>
        </message>
        <message>
            <source>保存成功!</source>
            <translation>Saved Successfully!</translation>
        </message>
    </context>
    <context>
        <name>VideoContrlBox</name>
        <message>
            <source>相机翻转</source>
            <translation>Flip</translation>
        </message>
        <message>
            <source>日夜模式</source>
            <translation>Day &amp; Night</translation>
        </message>
        <message>
            <source>分辨率转换</source>
            <translation>Resolution</translation>
        </message>
        <message>
            <source>省流</source>
            <translation>Save Data</translation>
        </message>
        <message>
            <source>电子放大</source>
            <translation>Digital zoom</translation>
        </message>
        <message>
            <source>宠物喂食</source>
            <translation>Pet feeding</translation>
        </message>
        <message>
            <source>麦克风</source>
            <translation>Mic</translation>
        </message>
        <message>
            <source>云台</source>
            <translation>PT</translation>
        </message>
        <message>
            <source>双目交换</source>
            <translation>Binocular exchange</translation>
        </message>
        <message>
            <source>拍照</source>
            <translation>Picture</translation>
        </message>
        <message>
            <source>录像</source>
            <translation>Video</translation>
        </message>
        <message>
            <source>对讲</source>
            <translation>Intercom</translation>
        </message>
        <message>
            <source>智能夜视</source>
            <translation>Intelligent Night Vision</translation>
        </message>
        <message>
            <source>全彩夜视</source>
            <translation>Full Color Night Vision</translation>
        </message>
        <message>
            <source>黑白夜视</source>
            <translation>Black And White Night Vision</translation>
        </message>
        <message>
            <source>标清</source>
            <translation>Standard Definition</translation>
        </message>
        <message>
            <source>高清</source>
            <translation>High Definition</translation>
        </message>
        <message>
            <source>超清</source>
            <translation>Ultra Clear</translation>
        </message>
        <message>
            <source>超高清</source>
            <translation>Ultra High Definition</translation>
        </message>
        <message>
            <source>自动</source>
            <translation>Automatic</translation>
        </message>
        <message>
            <source>实时</source>
            <translation>Real Time</translation>
        </message>
    </context>
    <context>
        <name>VideoDigitalZoomWgt</name>
        <message>
            <source>0</source>
            <translation>0</translation>
            <extra-verbatim>a number</extra-verbatim>
        </message>
        <message>
            <source>放大</source>
            <translation>Zoom in</translation>
        </message>
        <message>
            <source>缩小</source>
            <translation>Zoom out</translation>
        </message>
        <message>
            <source>退出</source>
            <translation>Exit</translation>
        </message>
    </context>
    <context>
        <name>VideoLable</name>
        <message>
            <source>加载中</source>
            <translation>Loading</translation>
        </message>
        <message>
            <source>加载失败</source>
            <translation>Loading Failed</translation>
        </message>
        <message>
            <source>视频已加密</source>
            <translation>Encrypted Video</translation>
        </message>
        <message>
            <source>录制失败</source>
            <translation>Recording failed</translation>
        </message>
        <message>
            <source>录制成功</source>
            <translation>Record successfully</translation>
        </message>
        <message>
            <source>为节省设备电量，即将进入休眠模式
点击视频窗口可以继续播放</source>
            <translation>To save the device&apos;s battery, it will sleep soon.
Click the video window to keep playing.</translation>
        </message>
        <message>
            <source>视频已保存在%1</source>
            <translation>Video saved to %1</translation>
        </message>
        <message>
            <source>窗口:%1</source>
            <translation>Window:%1</translation>
        </message>
    </context>
    <context>
        <name>VideoZoomFocusWgt</name>
        <message>
            <source>添加预置点</source>
            <translation>Add preset point</translation>
        </message>
        <message>
            <source>展开/收起预置点列表</source>
            <translation>Expand/collapse preset point list</translation>
        </message>
        <message>
            <source>设置守望位</source>
            <translation>Set watch position</translation>
        </message>
        <message>
            <source>放大</source>
            <translation>Zoom in</translation>
        </message>
        <message>
            <source>缩小</source>
            <translation>Zoom out</translation>
        </message>
        <message>
            <source>焦距变大</source>
            <translation>Increased focal length</translation>
        </message>
        <message>
            <source>焦距变小</source>
            <translation>Reduced focal length</translation>
        </message>
        <message>
            <source>退出</source>
            <translation>Exit</translation>
        </message>
    </context>
    <context>
        <name>VmsUpdateDialog</name>
        <message>
            <source>升级</source>
            <translation>Upgrade</translation>
        </message>
        <message>
            <source>以后再说</source>
            <translation>Later</translation>
        </message>
        <message>
            <source>关闭</source>
            <translation>Close</translation>
        </message>
        <message>
            <source>安装包校验失败，请重新下载</source>
            <translation>The package failed its check, please download it again</translation>
        </message>
        <message>
            <source>无法打开安装包所在的文件夹：%1</source>
            <translation>Cannot open the package folder: %1</translation>
        </message>
        <message>
            <source>此版本未发布安装包校验值，无法安全安装</source>
            <translation>This version has no published checksum and cannot be installed safely</translation>
        </message>
    </context>
    <context>
        <name>VmsUpgradeDownloading</name>
        <message>
            <source>取消</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>安装</source>
            <translation>Install</translation>
        </message>
        <message>
            <source>正在下载更新</source>
            <translation>Downloading the update</translation>
        </message>
        <message>
            <source>可以开始安装了</source>
            <translation>Ready to install</translation>
        </message>
    </context>
    <context>
        <name>VoiceInfo</name>
        <message>
            <source>声音设置</source>
            <translation>Sound settings</translation>
        </message>
        <message>
            <source>重启才能生效</source>
            <translation>Reboot to take effect</translation>
        </message>
        <message>
            <source>麦克风输入</source>
            <translation>Microphone input</translation>
        </message>
        <message>
            <source>扬声器输出</source>
            <translation>speaker out </translation>
        </message>
        <message>
            <source>默认输入设备</source>
            <translation>Default input device</translation>
        </message>
        <message>
            <source>默认输出设备</source>
            <translation>Default output device</translation>
        </message>
    </context>
    <context>
        <name>WatchTowerPosition</name>
        <message>
            <source>守望位</source>
            <translation>Watch position</translation>
        </message>
        <message>
            <source>等待时间</source>
            <translation>Waiting time</translation>
        </message>
        <message>
            <source>预置点编号</source>
            <translation>Preset point number</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>Confirm</translation>
        </message>
    </context>
    <context>
        <name>YunBind</name>
        <message>
            <source>请前往APP添加设备</source>
            <translation>Please go to the APP to add devices</translation>
        </message>
    </context>
    <context>
        <name>authLogin</name>
        <message>
            <source>提示</source>
            <translation>Tip</translation>
        </message>
        <message>
            <source>请输入您设置的设备访问密码</source>
            <translation>Please enter the access code set for your device</translation>
        </message>
        <message>
            <source>密码</source>
            <translation>Password</translation>
        </message>
        <message>
            <source>请输入密码</source>
            <translation>Please Enter Password</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>Confirm</translation>
        </message>
    </context>
    <context>
        <name>cloudSetting</name>
        <message>
            <source>下载</source>
            <translation>Download</translation>
        </message>
        <message>
            <source>全屏</source>
            <translation>Full screen</translation>
        </message>
        <message>
            <source>退出全屏</source>
            <translation>Quit full screen</translation>
        </message>
    </context>
    <context>
        <name>localCloudStatusWidget</name>
        <message>
            <source>本地回放</source>
            <translation>Local playback</translation>
        </message>
        <message>
            <source>云回放</source>
            <translation>Cloud playback</translation>
        </message>
    </context>
    <context>
        <name>onvifDeviceLogin</name>
        <message>
            <source>请输入onvif账户密码</source>
            <translation>Please input the Onvif  password</translation>
        </message>
        <message>
            <source>账号</source>
            <translation>Account</translation>
        </message>
        <message>
            <source>密码</source>
            <translation>Password</translation>
        </message>
        <message>
            <source>请输入账号</source>
            <translation>Please input the account</translation>
        </message>
        <message>
            <source>请输入密码</source>
            <translation>Please input password</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>Confirm</translation>
        </message>
        <message>
            <source>🗙</source>
            <translation>🗙</translation>
            <extra-verbatim>a glyph</extra-verbatim>
        </message>
    </context>
    <context>
        <name>pBDeviceTree</name>
        <message>
            <source>设备</source>
            <translation>Device</translation>
        </message>
        <message>
            <source>搜索</source>
            <translation>Search</translation>
        </message>
    </context>
    <context>
        <name>pbDetectPage</name>
        <message>
            <source>报警消息</source>
            <translation>Alarm Message</translation>
        </message>
        <message>
            <source>查看更多</source>
            <translation>Check More</translation>
        </message>
        <message>
            <source>加载中</source>
            <translation>Loading</translation>
        </message>
        <message>
            <source>暂无报警消息</source>
            <translation>No Alarm Message</translation>
        </message>
    </context>
    <context>
        <name>videowindows</name>
        <message>
            <source>抓拍成功</source>
            <translation>Captured successfully</translation>
        </message>
        <message>
            <source>抓拍失败</source>
            <translation>Capture failed</translation>
        </message>
        <message>
            <source>录制成功</source>
            <translation>Record successfully</translation>
        </message>
        <message>
            <source>录制失败</source>
            <translation>Recording failed</translation>
        </message>
        <message>
            <source>扬声器</source>
            <translation>Speaker</translation>
        </message>
        <message>
            <source>上一页</source>
            <translation>Previous page</translation>
        </message>
        <message>
            <source>下一页</source>
            <translation>Next page</translation>
        </message>
        <message>
            <source>分屏</source>
            <translation>Split screen</translation>
        </message>
        <message>
            <source>全屏</source>
            <translation>Full screen</translation>
        </message>
        <message>
            <source>退出全屏</source>
            <translation>Quit full screen</translation>
        </message>
        <message>
            <source>当前窗口过多,自动为您切换为标清</source>
            <translation>The Current Windows Is Too Many, Automatically Switch To Standard Definition.</translation>
        </message>
        <message>
            <source>图片已保存在%1</source>
            <translation>Picture saved to %1</translation>
        </message>
        <message>
            <source>视频已保存在%1</source>
            <translation>Video saved to %1</translation>
        </message>
    </context>
</TS>
