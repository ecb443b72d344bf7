<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AboutWidget</name>
    <message>
        <source>About %1</source>
        <translation>关于 %1</translation>
    </message>
</context>
<context>
    <name>AbstractScheduleView</name>
    <message>
        <source>Create schedule event (%1)</source>
        <translation>新建日程事件（%1）</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>编辑...</translation>
    </message>
    <message>
        <source>Duplicate... (%1 Drag)</source>
        <translation>复制...（%1+拖动）</translation>
    </message>
    <message>
        <source>Delete schedule event</source>
        <translation>删除日程事件</translation>
    </message>
    <message>
        <source>Separate this instance</source>
        <translation>分离此实例</translation>
    </message>
    <message>
        <source>Separate schedule instance</source>
        <translation>分离日程实例</translation>
    </message>
    <message>
        <source>Delete this instance</source>
        <translation>删除此实例</translation>
    </message>
    <message>
        <source>%1, %2, %3 to %4</source>
        <translation>%1，%2，%3 至 %4</translation>
    </message>
    <message>
        <source>No playlist</source>
        <translation>无播放列表</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1，%2</translation>
    </message>
    <message>
        <source>Copy 15 minutes earlier</source>
        <translation>复制并提前 15 分钟</translation>
    </message>
    <message>
        <source>Move 15 minutes earlier</source>
        <translation>提前 15 分钟</translation>
    </message>
    <message>
        <source>Copy 15 minutes later</source>
        <translation>复制并推后 15 分钟</translation>
    </message>
    <message>
        <source>Move 15 minutes later</source>
        <translation>推后 15 分钟</translation>
    </message>
    <message>
        <source>Copy one week earlier</source>
        <translation>复制并提前一周</translation>
    </message>
    <message>
        <source>Move one week earlier</source>
        <translation>提前一周</translation>
    </message>
    <message>
        <source>Copy one week later</source>
        <translation>复制并推后一周</translation>
    </message>
    <message>
        <source>Move one week later</source>
        <translation>推后一周</translation>
    </message>
    <message>
        <source>Copy one day earlier</source>
        <translation>复制并提前一天</translation>
    </message>
    <message>
        <source>Move one day earlier</source>
        <translation>提前一天</translation>
    </message>
    <message>
        <source>Copy one day later</source>
        <translation>复制并推后一天</translation>
    </message>
    <message>
        <source>Move one day later</source>
        <translation>推后一天</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>移动</translation>
    </message>
    <message>
        <source>Paste playlist</source>
        <translation>粘贴播放列表</translation>
    </message>
</context>
<context>
    <name>AbstractUsersDialog</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Users</source>
        <translation>用户</translation>
    </message>
</context>
<context>
    <name>AbstractViewTabBar</name>
    <message>
        <source>Open %1 in a new window</source>
        <translation>在新窗口中打开 %1</translation>
    </message>
</context>
<context>
    <name>AccessibleBreadcrumbWidget</name>
    <message>
        <source>Path</source>
        <translation>路径</translation>
    </message>
</context>
<context>
    <name>AccessibleButton</name>
    <message>
        <source>More tools</source>
        <translation>更多工具</translation>
    </message>
    <message>
        <source>Previous month</source>
        <translation>上个月</translation>
    </message>
    <message>
        <source>Next month</source>
        <translation>下个月</translation>
    </message>
</context>
<context>
    <name>AccessibleColourSlider</name>
    <message>
        <source>Red</source>
        <translation>红</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>绿</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>蓝</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>色调</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>饱和度</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>青</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>品红</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>黄</translation>
    </message>
    <message>
        <source>Alpha</source>
        <translation>透明度</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>色温</translation>
    </message>
</context>
<context>
    <name>AccessibleMediaLibraryView</name>
    <message>
        <source>Folder</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
</context>
<context>
    <name>AccessibleOrvikTabBar</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Tabs</source>
        <translation>标签页</translation>
    </message>
</context>
<context>
    <name>AccessiblePanoramaPlanView</name>
    <message>
        <source>Panorama canvas</source>
        <translation>全景画布</translation>
    </message>
    <message>
        <source>Content item %1</source>
        <translation>内容项 %1</translation>
    </message>
    <message>
        <source>%1 × %2 at %3, %4</source>
        <translation>%1 × %2，位于 %3, %4</translation>
    </message>
</context>
<context>
    <name>AccessiblePlaylistOverrideWidget</name>
    <message>
        <source>Playlist buttons</source>
        <translation>播放列表按钮</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>正在运行</translation>
    </message>
    <message>
        <source>Running, %1</source>
        <translation>正在运行，%1</translation>
    </message>
</context>
<context>
    <name>AccessiblePlaylistRow</name>
    <message>
        <source>Duplicate</source>
        <translation>复制</translation>
    </message>
</context>
<context>
    <name>AccessiblePopover</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>AccessibleProjectContentsView</name>
    <message>
        <source>On the panorama</source>
        <translation>在全景上</translation>
    </message>
    <message>
        <source>Expand</source>
        <translation>展开</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>折叠</translation>
    </message>
</context>
<context>
    <name>AccessibleScheduleView</name>
    <message>
        <source>Calendar</source>
        <translation>日历</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Empty time: Return makes a schedule starting here</source>
        <translation>空闲时间：按回车键在此处开始新建日程</translation>
    </message>
</context>
<context>
    <name>AccessibleViewTabBar</name>
    <message>
        <source>Views</source>
        <translation>视图</translation>
    </message>
    <message>
        <source>Open in a new window</source>
        <translation>在新窗口中打开</translation>
    </message>
    <message>
        <source>Shown in another window</source>
        <translation>已在另一个窗口中显示</translation>
    </message>
</context>
<context>
    <name>AddPlaylistSectionOp</name>
    <message>
        <source>Add playlist section</source>
        <translation>添加播放列表段</translation>
    </message>
</context>
<context>
    <name>Archive</name>
    <message>
        <source>Internal error</source>
        <translation>内部错误</translation>
    </message>
    <message>
        <source>Commit failure</source>
        <translation>提交失败</translation>
    </message>
    <message>
        <source>Database already present</source>
        <translation>数据库已存在</translation>
    </message>
    <message>
        <source>Database not present</source>
        <translation>数据库不存在</translation>
    </message>
    <message>
        <source>Database not initialised</source>
        <translation>数据库未初始化</translation>
    </message>
    <message>
        <source>File open error</source>
        <translation>文件打开错误</translation>
    </message>
    <message>
        <source>Unknown array</source>
        <translation>未知数组</translation>
    </message>
    <message>
        <source>File save error</source>
        <translation>文件保存错误</translation>
    </message>
    <message>
        <source>Array not present</source>
        <translation>数组不存在</translation>
    </message>
    <message>
        <source>Array load error</source>
        <translation>数组加载错误</translation>
    </message>
    <message>
        <source>Recover ID failed</source>
        <translation>恢复 ID 失败</translation>
    </message>
    <message>
        <source>Swap error</source>
        <translation>交换错误</translation>
    </message>
    <message>
        <source>Find error</source>
        <translation>查找错误</translation>
    </message>
    <message>
        <source>Edit transaction already started</source>
        <translation>编辑事务已开始</translation>
    </message>
    <message>
        <source>Edit transaction not started</source>
        <translation>编辑事务未开始</translation>
    </message>
    <message>
        <source>Edit transaction calling transponders</source>
        <translation>编辑事务正在发送变更通知</translation>
    </message>
    <message>
        <source>ID allocation failed on add</source>
        <translation>添加时分配 ID 失败</translation>
    </message>
    <message>
        <source>Added object already exists</source>
        <translation>添加的对象已存在</translation>
    </message>
    <message>
        <source>Sequence number mismatch on add</source>
        <translation>添加时序列号不匹配</translation>
    </message>
    <message>
        <source>Removed invalid object</source>
        <translation>删除了无效对象</translation>
    </message>
    <message>
        <source>Sequence number mismatch on remove</source>
        <translation>删除时序列号不匹配</translation>
    </message>
    <message>
        <source>Restored object has pending edits</source>
        <translation>恢复的对象有未提交的编辑</translation>
    </message>
    <message>
        <source>Restored object already esixts</source>
        <translation>恢复的对象已存在</translation>
    </message>
    <message>
        <source>Restored invalid object</source>
        <translation>恢复了无效对象</translation>
    </message>
    <message>
        <source>ID allocation failed on restore</source>
        <translation>恢复时分配 ID 失败</translation>
    </message>
    <message>
        <source>Replaced object has pending edits</source>
        <translation>替换的对象有未提交的编辑</translation>
    </message>
    <message>
        <source>Replaced invalid object</source>
        <translation>替换了无效对象</translation>
    </message>
    <message>
        <source>Sequence number mismatch on replace</source>
        <translation>替换时序列号不匹配</translation>
    </message>
    <message>
        <source>Directory number already used</source>
        <translation>目录编号已被使用</translation>
    </message>
    <message>
        <source>Directory number not used</source>
        <translation>目录编号未被使用</translation>
    </message>
    <message>
        <source>Archive object not already present</source>
        <translation>存档对象尚不存在</translation>
    </message>
</context>
<context>
    <name>ArchiveObjectModel</name>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
</context>
<context>
    <name>AstroTimeEdit</name>
    <message>
        <source>Nautical dawn</source>
        <translation>航海晨光始</translation>
    </message>
    <message>
        <source>Civil dawn</source>
        <translation>民用晨光始</translation>
    </message>
    <message>
        <source>Sunrise</source>
        <translation>日出</translation>
    </message>
    <message>
        <source>Sunset</source>
        <translation>日落</translation>
    </message>
    <message>
        <source>Civil dusk</source>
        <translation>民用昏影终</translation>
    </message>
    <message>
        <source>Nautical dusk</source>
        <translation>航海昏影终</translation>
    </message>
    <message>
        <source> min</source>
        <translation> 分钟</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>偏移</translation>
    </message>
    <message>
        <source>Astronomical event</source>
        <translation>天文事件</translation>
    </message>
    <message>
        <source>Offset in minutes</source>
        <translation>偏移（分钟）</translation>
    </message>
</context>
<context>
    <name>BackgroundImageRow</name>
    <message>
        <source>Browse...</source>
        <translation>浏览...</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>问题</translation>
    </message>
</context>
<context>
    <name>BoundedImageReader</name>
    <message>
        <source>The image file %1 cannot be opened: %2.</source>
        <translation>无法打开图像文件 %1：%2。</translation>
    </message>
    <message>
        <source>(in memory)</source>
        <translation>（内存中）</translation>
    </message>
    <message>
        <source>The file %1 is not an image in a format that is read here (%2).</source>
        <translation>文件 %1 不是此处可读取格式的图像（%2）。</translation>
    </message>
    <message>
        <source>The image %1 is in the %2 format, which is not read here (%3 only).</source>
        <translation>图像 %1 为 %2 格式，此处不读取该格式（仅限 %3）。</translation>
    </message>
    <message>
        <source>The image %1 is damaged: its %2 header gives no size.</source>
        <translation>图像 %1 已损坏：其 %2 文件头未给出尺寸。</translation>
    </message>
    <message>
        <source>The image file %1 cannot be read.</source>
        <translation>无法读取图像文件 %1。</translation>
    </message>
    <message>
        <source>The image %1 (%2 x %3 pixels) is larger than the images that are read here.</source>
        <translation>图像 %1（%2 x %3 像素）超出此处可读取的图像大小。</translation>
    </message>
    <message>
        <source>The image %1 is a JPEG of %2 scans, too many to decode at %3 x %4 pixels.</source>
        <translation>图像 %1 是一个含 %2 次扫描的 JPEG，在 %3 x %4 像素下扫描次数过多，无法解码。</translation>
    </message>
    <message>
        <source>more than %1</source>
        <translation>超过 %1</translation>
    </message>
    <message>
        <source>The image %1 is a JPEG of more than %2 comment and metadata segments, too many to read.</source>
        <translation>图像 %1 是一个含超过 %2 个注释和元数据段的 JPEG，段数过多，无法读取。</translation>
    </message>
    <message>
        <source>The image %1 is a JPEG of more than %2 segments, too many to read.</source>
        <translation>图像 %1 是一个含超过 %2 个段的 JPEG，段数过多，无法读取。</translation>
    </message>
    <message>
        <source>The image %1 is a damaged JPEG: its frame header is missing or a segment cannot be read.</source>
        <translation>图像 %1 是一个已损坏的 JPEG：缺少帧头，或有段无法读取。</translation>
    </message>
</context>
<context>
    <name>BoundedSpinBox</name>
    <message>
        <source>&quot;%1&quot; is not a whole number.</source>
        <translation>“%1”不是整数。</translation>
    </message>
    <message>
        <source>%1 is more than %2.</source>
        <translation>%1 大于 %2。</translation>
    </message>
    <message>
        <source>%1 is less than %2.</source>
        <translation>%1 小于 %2。</translation>
    </message>
</context>
<context>
    <name>CalendarLocaleDialog</name>
    <message>
        <source>Calendar Locale</source>
        <translation>日历地点</translation>
    </message>
    <message>
        <source>This locale is used to preview astronomical events in the Schedule view.
This does not affect playback; controllers will use the locale specified by their project.</source>
        <translation>此地点用于在日程视图中预览天文事件。
它不影响播放；控制器使用其项目中指定的地点。</translation>
    </message>
</context>
<context>
    <name>ChangePasswordWidget</name>
    <message>
        <source>Enter old password</source>
        <translation>输入旧密码</translation>
    </message>
    <message>
        <source>Enter new password</source>
        <translation>输入新密码</translation>
    </message>
    <message>
        <source>Re-enter new password</source>
        <translation>再次输入新密码</translation>
    </message>
</context>
<context>
    <name>ChosenImage</name>
    <message>
        <source>The image cannot be used.</source>
        <translation>无法使用该图像。</translation>
    </message>
</context>
<context>
    <name>ColourButton</name>
    <message>
        <source>rgb(%1,%2,%3)</source>
        <translation>rgb(%1,%2,%3)</translation>
    </message>
</context>
<context>
    <name>ColourPaletteEditorWidget</name>
    <message>
        <source>rgb(%1,%2,%3)</source>
        <translation>rgb(%1,%2,%3)</translation>
    </message>
</context>
<context>
    <name>ColourPicker</name>
    <message>
        <source>R</source>
        <comment>Red abbreviation</comment>
        <translation>R</translation>
    </message>
    <message>
        <source>G</source>
        <comment>Green abbreviation</comment>
        <translation>G</translation>
    </message>
    <message>
        <source>B</source>
        <comment>Blue abbreviation</comment>
        <translation>B</translation>
    </message>
    <message>
        <source>H</source>
        <comment>Hue abbreviation</comment>
        <translation>H</translation>
    </message>
    <message>
        <source>S</source>
        <comment>Saturation abbreviation</comment>
        <translation>S</translation>
    </message>
    <message>
        <source>I</source>
        <comment>Intensity abbreviation</comment>
        <translation>I</translation>
    </message>
    <message>
        <source>T</source>
        <comment>Temperature abbreviation</comment>
        <translation>T</translation>
    </message>
    <message>
        <source>A</source>
        <comment>Alpha abbreviation</comment>
        <translation>A</translation>
    </message>
    <message>
        <source>HSI</source>
        <translation>HSI</translation>
    </message>
    <message>
        <source>RGB</source>
        <translation>RGB</translation>
    </message>
    <message>
        <source>CMY</source>
        <translation>CMY</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>调色板</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save to palette</source>
        <translation>保存到调色板</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Edit palette</source>
        <translation>编辑调色板</translation>
    </message>
    <message>
        <source>C</source>
        <comment>Cyan abbreviation</comment>
        <translation>C</translation>
    </message>
    <message>
        <source>M</source>
        <comment>Magenta abbreviation</comment>
        <translation>M</translation>
    </message>
    <message>
        <source>Y</source>
        <comment>Yellow abbreviation</comment>
        <translation>Y</translation>
    </message>
    <message>
        <source>Hue and saturation</source>
        <translation>色调和饱和度</translation>
    </message>
</context>
<context>
    <name>Controller</name>
    <message>
        <source>Touch Device</source>
        <translation>触摸设备</translation>
    </message>
    <message>
        <source>Controller</source>
        <translation>控制器</translation>
    </message>
</context>
<context>
    <name>ControllerModel</name>
    <message>
        <source>Correct</source>
        <translation>正确</translation>
    </message>
    <message>
        <source>Incorrect</source>
        <translation>不正确</translation>
    </message>
    <message>
        <source>All controllers are online</source>
        <translation>所有控制器均在线</translation>
    </message>
    <message>
        <source>%1 of %2 controllers are online</source>
        <translation>%1/%2 个控制器在线</translation>
    </message>
    <message>
        <source>The controller&apos;s project is incorrect</source>
        <translation>控制器的项目不正确</translation>
    </message>
    <message>
        <source>The controller&apos;s project is revision %1, but revision %2 was expected</source>
        <translation>控制器的项目为修订版 %1，但应为修订版 %2</translation>
    </message>
    <message>
        <source>The controller&apos;s project revision is unknown</source>
        <translation>控制器的项目修订版未知</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>Wrong Network</source>
        <translation>网络不符</translation>
    </message>
    <message>
        <source>Wrong Firmware</source>
        <translation>固件不符</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>Not loaded</source>
        <translation>未加载</translation>
    </message>
    <message>
        <source>Last load: %1</source>
        <translation>上次加载：%1</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>项目</translation>
    </message>
    <message>
        <source>Replication</source>
        <translation>副本</translation>
    </message>
    <message>
        <source>Controller</source>
        <translation>控制器</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>固件</translation>
    </message>
    <message>
        <source>Correct Project</source>
        <translation>项目正确</translation>
    </message>
    <message>
        <source>Correct Revision</source>
        <translation>修订版正确</translation>
    </message>
    <message>
        <source>Location Data State</source>
        <translation>场所数据状态</translation>
    </message>
    <message>
        <source>Login required</source>
        <translation>需要登录</translation>
    </message>
</context>
<context>
    <name>ControllerSyncManager</name>
    <message>
        <source>Preparing...</source>
        <translation>正在准备...</translation>
    </message>
    <message>
        <source>Syncing...</source>
        <translation>正在同步...</translation>
    </message>
    <message>
        <source>Failed to create required files.</source>
        <translation>无法创建所需的文件。</translation>
    </message>
    <message>
        <source>If this message appears again, please restart %1 and retry.</source>
        <translation>如果再次出现此消息，请重新启动 %1 后重试。</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Invalid server address specified.

Please enter a valid address or controllers on a routed network will fail to sync.
Remove the address if no controller is routed.</source>
        <translation>指定的服务器地址无效。

请输入有效的地址，否则经路由网络连接的控制器将无法同步。
如果没有控制器经路由连接，请删除该地址。</translation>
    </message>
    <message>
        <source>The controller went offline during the sync.</source>
        <translation>控制器在同步期间离线。</translation>
    </message>
    <message>
        <source>The controller reported that its sync failed.</source>
        <translation>控制器报告其同步失败。</translation>
    </message>
    <message>
        <source>The controller&apos;s sync made no progress for %1 seconds, so it was cancelled.</source>
        <translation>该控制器的同步在 %1 秒内没有任何进展，已被取消。</translation>
    </message>
    <message>
        <source>Controller Sync</source>
        <translation>控制器同步</translation>
    </message>
    <message>
        <source>A sync to the controllers is running. Stop it? Every controller&apos;s sync is cancelled.</source>
        <translation>正在向控制器同步。要停止吗？所有控制器的同步都将被取消。</translation>
    </message>
    <message>
        <source>Stop Sync</source>
        <translation>停止同步</translation>
    </message>
</context>
<context>
    <name>ControllerSyncModel</name>
    <message>
        <source>Syncing file %1 of %2</source>
        <translation>正在同步文件 %1/%2</translation>
    </message>
    <message>
        <source>This controller is offline</source>
        <translation>此控制器离线</translation>
    </message>
    <message>
        <source>This controller is running the wrong firmware</source>
        <translation>此控制器运行的固件不符</translation>
    </message>
    <message>
        <source>This controller is on a different network</source>
        <translation>此控制器位于其他网络</translation>
    </message>
    <message>
        <source>This controller requires authentication</source>
        <translation>此控制器需要身份验证</translation>
    </message>
    <message>
        <source>This controller is not running the correct project</source>
        <translation>此控制器运行的项目不正确</translation>
    </message>
    <message>
        <source>This controller is running a different revision of the project</source>
        <translation>此控制器运行的是该项目的其他修订版本</translation>
    </message>
    <message>
        <source>This controller is running an older revision of the project. Load the new revision onto it with %1, then sync again.</source>
        <translation>此控制器运行的是该项目的较旧修订版本。请用 %1 将新修订版本加载到控制器上，然后重新同步。</translation>
    </message>
    <message>
        <source>This controller is running a newer revision of the project. Update the location with the newer project file (Load %1... in the Controllers view), then sync again.</source>
        <translation>此控制器运行的是该项目的较新修订版本。请用较新的项目文件更新该场所（在“控制器”视图中点击“加载 %1...”），然后重新同步。</translation>
    </message>
    <message>
        <source>Building media for controller</source>
        <translation>正在为控制器生成媒体</translation>
    </message>
    <message>
        <source>Sync failed</source>
        <translation>同步失败</translation>
    </message>
    <message>
        <source>Sync timed out</source>
        <translation>同步超时</translation>
    </message>
    <message>
        <source>Sync complete</source>
        <translation>同步完成</translation>
    </message>
    <message>
        <source>These files could not be built:</source>
        <translation>以下文件无法生成：</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
</context>
<context>
    <name>ControllerSyncWidget</name>
    <message>
        <source>Controller Sync</source>
        <translation>控制器同步</translation>
    </message>
    <message>
        <source>Controllers</source>
        <translation>控制器</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>问题</translation>
    </message>
    <message>
        <source>Start new programming at</source>
        <translation>在以下时间启用新节目</translation>
    </message>
    <message>
        <source>Start new programming</source>
        <translation>启用新节目</translation>
    </message>
    <message>
        <source>Instruct controllers to load and run the new data.</source>
        <translation>让控制器加载并运行新数据。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Stop syncing data to the controllers</source>
        <translation>停止向控制器同步数据</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Close the dialog without loading the new data on the controllers.</source>
        <translation>关闭对话框，不在控制器上加载新数据。</translation>
    </message>
    <message>
        <source>Start new programming as soon as all data has been sent</source>
        <translation>所有数据发送完毕后立即启用新节目</translation>
    </message>
    <message>
        <source>Waiting for background tasks to finish...</source>
        <translation>正在等待后台任务完成...</translation>
    </message>
    <message>
        <source>%1 of %2 controllers synced</source>
        <translation>%1/%2 个控制器已同步</translation>
    </message>
    <message>
        <source>Not synced: %1</source>
        <translation>未同步：%1</translation>
    </message>
</context>
<context>
    <name>CrashReport</name>
    <message>
        <source>The report could not be put together.</source>
        <translation>无法生成报告。</translation>
    </message>
    <message>
        <source>The crash dump is missing.</source>
        <translation>崩溃转储文件丢失。</translation>
    </message>
</context>
<context>
    <name>CrashReportDialog</name>
    <message>
        <source>The application</source>
        <translation>该应用程序</translation>
    </message>
    <message>
        <source>Enter information about the crash here...</source>
        <translation>在此输入有关此次崩溃的信息...</translation>
    </message>
    <message>
        <source>Crash Reporter</source>
        <translation>崩溃报告程序</translation>
    </message>
    <message>
        <source>%1 had a problem and crashed.</source>
        <translation>%1 遇到问题并已崩溃。</translation>
    </message>
    <message>
        <source>To help us diagnose and fix the problem, you can send us a crash report.
This will contain information on where it went wrong and a copy of the project.</source>
        <translation>为帮助我们诊断并修复问题，您可以向我们发送崩溃报告。
报告将包含出错位置的信息以及项目的副本。</translation>
    </message>
    <message>
        <source>Tell %1 about this crash so we can fix it</source>
        <translation>将此次崩溃告知 %1，以便我们修复</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Add a comments about what you were doing when the applications crashed, and it will be included in the crash report.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;请说明程序崩溃时您正在进行的操作，这些说明将包含在崩溃报告中。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Include a copy of the project file in the crash report</source>
        <translation>在崩溃报告中附带项目文件的副本</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;The project file size exceeds 5MB. It may be helpful to share a copy with Support via a file-sharing service to enable us to reproduce your problem.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;项目文件超过 5MB。通过文件共享服务向技术支持提供一份副本，有助于我们重现您遇到的问题。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Request %1 contact me about this report</source>
        <translation>请 %1 就此报告与我联系</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>电子邮件地址</translation>
    </message>
    <message>
        <source>Sending the crash report...</source>
        <translation>正在发送崩溃报告...</translation>
    </message>
    <message>
        <source>Sending the crash report</source>
        <translation>正在发送崩溃报告</translation>
    </message>
    <message>
        <source>Save Report</source>
        <translation>保存报告</translation>
    </message>
    <message>
        <source>Email Report</source>
        <translation>通过电子邮件发送报告</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Comments on what you were doing</source>
        <translation>关于当时操作的说明</translation>
    </message>
</context>
<context>
    <name>DateListWidget</name>
    <message>
        <source>The schedule starts on %1.</source>
        <translation>日程开始于 %1。</translation>
    </message>
    <message>
        <source>The schedule ends on %1.</source>
        <translation>日程结束于 %1。</translation>
    </message>
    <message>
        <source>Exceptions</source>
        <translation>例外日期</translation>
    </message>
    <message>
        <source>Add a new exception</source>
        <translation>添加例外日期</translation>
    </message>
    <message>
        <source>Remove the selected exception</source>
        <translation>删除所选例外日期</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Exception date</source>
        <translation>例外日期</translation>
    </message>
</context>
<context>
    <name>DelayPlaylistItemEditor</name>
    <message>
        <source>Delay time</source>
        <translation>延迟时间</translation>
    </message>
</context>
<context>
    <name>Dimmer curve name</name>
    <message>
        <source>Linear</source>
        <translation>Linear</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
    <message>
        <source>NonDim</source>
        <translation>NonDim</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
    <message>
        <source>5% Preheat</source>
        <translation>5% Preheat</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
    <message>
        <source>10% Preheat</source>
        <translation>10% Preheat</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
    <message>
        <source>Accelerate</source>
        <translation>Accelerate</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
    <message>
        <source>Brake</source>
        <translation>Brake</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
    <message>
        <source>Damped</source>
        <translation>Damped</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
    <message>
        <source>Square Law</source>
        <translation>Square Law</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
</context>
<context>
    <name>DraftelProjectStore</name>
    <message>
        <source>Failed to open %1</source>
        <translation>无法打开 %1</translation>
    </message>
    <message>
        <source>The project %1 is already open</source>
        <translation>项目 %1 已打开</translation>
    </message>
    <message>
        <source>Failed to create the controller folder</source>
        <translation>无法创建控制器文件夹</translation>
    </message>
    <message>
        <source>Failed to clean the common folder</source>
        <translation>无法清理公共文件夹</translation>
    </message>
    <message>
        <source>Failed to create the common folder</source>
        <translation>无法创建公共文件夹</translation>
    </message>
    <message>
        <source>The file is damaged.</source>
        <translation>文件已损坏。</translation>
    </message>
    <message>
        <source>The file is damaged (%1).</source>
        <translation>文件已损坏（%1）。</translation>
    </message>
    <message>
        <source>Failed to clean the working folder %1</source>
        <translation>无法清理工作文件夹 %1</translation>
    </message>
    <message>
        <source>Failed to create the working folder %1</source>
        <translation>无法创建工作文件夹 %1</translation>
    </message>
    <message>
        <source>Failed to extract the project contents</source>
        <translation>无法解压项目内容</translation>
    </message>
    <message>
        <source>Failed to read the project contents</source>
        <translation>无法读取项目内容</translation>
    </message>
    <message>
        <source>The project %1 was saved in a newer version of %2. You must use version %3 or later to open it.</source>
        <translation>项目 %1 由更新版本的 %2 保存。必须使用 %3 或更高版本才能打开。</translation>
    </message>
    <message>
        <source>Failed to load %1</source>
        <translation>无法加载 %1</translation>
    </message>
    <message>
        <source>The project at %1 doesn&apos;t match the expected project</source>
        <translation>位于 %1 的项目与预期的项目不符</translation>
    </message>
    <message>
        <source>The location referred to the same project more than once: %1. The references were merged into one; save the location to keep the change.</source>
        <translation>该场所多次引用了同一项目：%1。这些引用已合并为一个；请保存场所以保留此更改。</translation>
    </message>
    <message>
        <source>A newer revision of a project made some content larger. It was moved to stay inside its panorama; save the location to keep the change.</source>
        <translation>项目的新版本使部分内容变大。这些内容已被移动以保持在其全景内；请保存位置以保留此更改。</translation>
    </message>
    <message>
        <source>Content moved</source>
        <translation>内容已移动</translation>
    </message>
</context>
<context>
    <name>DurationWidget</name>
    <message>
        <source>d</source>
        <translation>天</translation>
    </message>
    <message>
        <source>Days</source>
        <translation>天数</translation>
    </message>
    <message>
        <source>Hours, minutes and seconds</source>
        <translation>时、分、秒</translation>
    </message>
</context>
<context>
    <name>EditUsersDialog</name>
    <message>
        <source>Edit Users</source>
        <translation>编辑用户</translation>
    </message>
    <message>
        <source>Create and edit users for current project.</source>
        <translation>为当前项目创建和编辑用户。</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>编辑...</translation>
    </message>
    <message>
        <source>Edit user</source>
        <translation>编辑用户</translation>
    </message>
    <message>
        <source>New...</source>
        <translation>新建...</translation>
    </message>
    <message>
        <source>Add new user</source>
        <translation>添加新用户</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Delete selected user</source>
        <translation>删除所选用户</translation>
    </message>
    <message>
        <source>No users available</source>
        <translation>没有可用的用户</translation>
    </message>
    <message>
        <source>Location must have an admin user. Either add a new admin user or promote an existing user to admin.</source>
        <translation>场所必须有一个管理员用户。请添加新的管理员用户，或将现有用户提升为管理员。</translation>
    </message>
    <message>
        <source>Create New</source>
        <translation>新建用户</translation>
    </message>
    <message>
        <source>Promote Existing</source>
        <translation>提升现有用户</translation>
    </message>
</context>
<context>
    <name>Effect shape name</name>
    <message>
        <source>None</source>
        <translation>None</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
    <message>
        <source>Square</source>
        <translation>Square</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
    <message>
        <source>Triangle</source>
        <translation>Triangle</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
    <message>
        <source>Sawtooth</source>
        <translation>Sawtooth</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
    <message>
        <source>Sine</source>
        <translation>Sine</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
    <message>
        <source>Cosine</source>
        <translation>Cosine</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
</context>
<context>
    <name>EnterPasswordWidget</name>
    <message>
        <source>Enter password</source>
        <translation>输入密码</translation>
    </message>
    <message>
        <source>Enter the password of %1</source>
        <translation>输入 %1 的密码</translation>
    </message>
</context>
<context>
    <name>FeedbackWidget</name>
    <message>
        <source>Send Feedback</source>
        <translation>发送反馈</translation>
    </message>
    <message>
        <source>Thank you for sending feedback on %1. Please let us know your thoughts on the product.
Please provide an email address so we can contact you about your feedback.
If you don&apos;t want to use this built in form, please send email to %2</source>
        <translation>感谢您对 %1 提供反馈。请告诉我们您对本产品的看法。
请留下电子邮件地址，以便我们就您的反馈与您联系。
如果您不想使用此内置表单，请发送电子邮件至 %2</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>反馈</translation>
    </message>
    <message>
        <source>The attachments are too large to send: together they must stay below %1 MiB.</source>
        <translation>附件太大，无法发送：总大小必须小于 %1 MiB。</translation>
    </message>
    <message>
        <source>Message sent ok</source>
        <translation>消息已发送</translation>
    </message>
    <message>
        <source>Message send failed</source>
        <translation>消息发送失败</translation>
    </message>
    <message>
        <source>Header text</source>
        <translation>标题文本</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>电子邮件地址</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>主题</translation>
    </message>
    <message>
        <source>Attachments</source>
        <translation>附件</translation>
    </message>
    <message>
        <source>Add Attachment...</source>
        <translation>添加附件...</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>消息</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Choose Attachment</source>
        <translation>选择附件</translation>
    </message>
</context>
<context>
    <name>FileDialogs</name>
    <message>
        <source>Overwrite</source>
        <translation>覆盖</translation>
    </message>
    <message>
        <source>%1 already exists.</source>
        <translation>%1 已存在。</translation>
    </message>
    <message>
        <source>Do you want to overwrite it?</source>
        <translation>是否要覆盖它？</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Failed to remove %1</source>
        <translation>无法删除 %1</translation>
    </message>
</context>
<context>
    <name>FileUtils</name>
    <message>
        <source>No error occurred</source>
        <translation>未发生错误</translation>
    </message>
    <message>
        <source>An error occurred when reading from the file</source>
        <translation>读取文件时出错</translation>
    </message>
    <message>
        <source>An error occurred when writing to the file</source>
        <translation>写入文件时出错</translation>
    </message>
    <message>
        <source>A fatal error occurred</source>
        <translation>发生严重错误</translation>
    </message>
    <message>
        <source>Out of resources</source>
        <translation>资源不足</translation>
    </message>
    <message>
        <source>The file could not be opened</source>
        <translation>无法打开文件</translation>
    </message>
    <message>
        <source>The operation was aborted</source>
        <translation>操作已中止</translation>
    </message>
    <message>
        <source>A timeout occurred</source>
        <translation>操作超时</translation>
    </message>
    <message>
        <source>An unspecified error occurred</source>
        <translation>发生未指明的错误</translation>
    </message>
    <message>
        <source>The file could not be removed</source>
        <translation>无法删除文件</translation>
    </message>
    <message>
        <source>The file could not be renamed</source>
        <translation>无法重命名文件</translation>
    </message>
    <message>
        <source>The position in the file could not be changed</source>
        <translation>无法更改文件中的位置</translation>
    </message>
    <message>
        <source>The file could not be resized</source>
        <translation>无法调整文件大小</translation>
    </message>
    <message>
        <source>The file could not be accessed</source>
        <translation>无法访问文件</translation>
    </message>
    <message>
        <source>The file could not be copied</source>
        <translation>无法复制文件</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>未知错误</translation>
    </message>
</context>
<context>
    <name>ImportDraftelProjectsCommand</name>
    <message>
        <source>Import Project</source>
        <translation>导入项目</translation>
    </message>
    <message>
        <source>Multiple revisions of the same project have been selected.
You can only import one revision of a project.</source>
        <translation>选择了同一项目的多个修订版。
每个项目只能导入一个修订版。</translation>
    </message>
    <message>
        <source>Internal error - couldn&apos;t find existing project</source>
        <translation>内部错误 - 找不到现有项目</translation>
    </message>
    <message>
        <source>The project is up to date.</source>
        <translation>该项目已是最新。</translation>
    </message>
    <message>
        <source>The projects are up to date.</source>
        <translation>这些项目已是最新。</translation>
    </message>
    <message>
        <source>It wasn&apos;t possible to import some of the selected project(s).</source>
        <translation>部分所选项目无法导入。</translation>
    </message>
    <message>
        <source>It wasn&apos;t possible to import the selected project(s).</source>
        <translation>所选项目无法导入。</translation>
    </message>
    <message>
        <source>Do you want to import the other projects?</source>
        <translation>是否导入其他项目？</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>The project has changed since it was last imported.</source>
        <translation>该项目自上次导入后已更改。</translation>
    </message>
    <message>
        <source>Some of the projects have changed since they were last imported.</source>
        <translation>部分项目自上次导入后已更改。</translation>
    </message>
    <message>
        <source>Updating projects cannot be undone and the undo history will be cleared.</source>
        <translation>更新项目无法撤销，撤销历史将被清除。</translation>
    </message>
    <message>
        <source>The project %1 is now closed. Import its file again once it is repaired.</source>
        <translation>项目 %1 现已关闭。修复其文件后请重新导入。</translation>
    </message>
    <message>
        <source>The project %1 stays open as it was, from %2.</source>
        <translation>项目 %1 保持原样打开，来自 %2。</translation>
    </message>
    <message>
        <source>The project header is not valid</source>
        <translation>项目文件头无效</translation>
    </message>
    <message>
        <source>The update made some content larger. It was moved to stay inside its panorama.</source>
        <translation>此次更新使部分内容变大。这些内容已被移动以保持在其全景内。</translation>
    </message>
</context>
<context>
    <name>InsertPlayActionOp</name>
    <message>
        <source>Insert play action</source>
        <translation>插入播放动作</translation>
    </message>
</context>
<context>
    <name>IntensityPlaylistItemEditor</name>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>亮度</translation>
    </message>
</context>
<context>
    <name>IssuesWidgetBase</name>
    <message>
        <source>There are issues that may need resolving to ensure correct behaviour.</source>
        <translation>存在可能需要解决的问题，以确保运行正确。</translation>
    </message>
    <message>
        <source>Double-click on an issue to navigate to the affected object.</source>
        <translation>双击问题可跳转到受影响的对象。</translation>
    </message>
</context>
<context>
    <name>LaunchDialog</name>
    <message>
        <source>Recent files</source>
        <translation>最近的文件</translation>
    </message>
    <message>
        <source>New...</source>
        <translation>新建...</translation>
    </message>
    <message>
        <source>Create a new file</source>
        <translation>新建文件</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>打开...</translation>
    </message>
    <message>
        <source>Browse for an existing file</source>
        <translation>浏览现有文件</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Close the application</source>
        <translation>关闭应用程序</translation>
    </message>
    <message>
        <source>Browse for an existing file...</source>
        <translation>浏览现有文件...</translation>
    </message>
    <message>
        <source>Remove from list</source>
        <translation>从列表中移除</translation>
    </message>
</context>
<context>
    <name>LocationWidget</name>
    <message>
        <source>A latitude goes no further than 90 degrees.</source>
        <translation>纬度不能超过 90 度。</translation>
    </message>
    <message>
        <source>A longitude goes no further than 180 degrees.</source>
        <translation>经度不能超过 180 度。</translation>
    </message>
    <message>
        <source>N</source>
        <comment>North</comment>
        <translation>北</translation>
    </message>
    <message>
        <source>S</source>
        <comment>South</comment>
        <translation>南</translation>
    </message>
    <message>
        <source>E</source>
        <comment>East</comment>
        <translation>东</translation>
    </message>
    <message>
        <source>W</source>
        <comment>West</comment>
        <translation>西</translation>
    </message>
    <message>
        <source>City</source>
        <translation>城市</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>纬度</translation>
    </message>
    <message>
        <source>Degrees</source>
        <translation>度</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>分</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>经度</translation>
    </message>
    <message>
        <source>GMT offset</source>
        <translation>GMT 偏移</translation>
    </message>
    <message>
        <source>DST enabled</source>
        <translation>启用夏令时</translation>
    </message>
    <message>
        <source>DST on rule</source>
        <translation>夏令时开始规则</translation>
    </message>
    <message>
        <source>DST off rule</source>
        <translation>夏令时结束规则</translation>
    </message>
    <message>
        <source>Latitude degrees</source>
        <translation>纬度（度）</translation>
    </message>
    <message>
        <source>Latitude minutes</source>
        <translation>纬度（分）</translation>
    </message>
    <message>
        <source>Latitude seconds</source>
        <translation>纬度（秒）</translation>
    </message>
    <message>
        <source>North or south</source>
        <translation>北纬或南纬</translation>
    </message>
    <message>
        <source>Longitude degrees</source>
        <translation>经度（度）</translation>
    </message>
    <message>
        <source>Longitude minutes</source>
        <translation>经度（分）</translation>
    </message>
    <message>
        <source>Longitude seconds</source>
        <translation>经度（秒）</translation>
    </message>
    <message>
        <source>East or west</source>
        <translation>东经或西经</translation>
    </message>
    <message>
        <source>Geographic Location</source>
        <translation>地理位置</translation>
    </message>
</context>
<context>
    <name>LoginUsersDialog</name>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Login...</source>
        <translation>登录...</translation>
    </message>
    <message>
        <source>Login as selected user</source>
        <translation>以所选用户身份登录</translation>
    </message>
    <message>
        <source>Cancel and close location</source>
        <translation>取消并关闭场所</translation>
    </message>
</context>
<context>
    <name>MailServiceConfig</name>
    <message>
        <source>No mail service is set, so nothing can be sent.</source>
        <translation>未设置邮件服务，因此无法发送任何内容。</translation>
    </message>
    <message>
        <source>Set %1 and %2 of the mail service&apos;s account (and %3 when the service is not at %4) in the group [%5] of the settings file %6.</source>
        <translation>请在设置文件 %6 的 [%5] 组中设置邮件服务账户的 %1 和 %2（当服务不在 %4 时还需设置 %3）。</translation>
    </message>
</context>
<context>
    <name>MainToolbar</name>
    <message>
        <source>Main menu</source>
        <translation>主菜单</translation>
    </message>
</context>
<context>
    <name>MainWindowsGui</name>
    <message>
        <source>Unsaved</source>
        <translation>未保存</translation>
    </message>
    <message>
        <source>[Primary Window]</source>
        <translation>[主窗口]</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>关于 %1</translation>
    </message>
    <message>
        <source>Feedback on Tessaron</source>
        <translation>关于 Tessaron 的反馈</translation>
    </message>
    <message>
        <source>Set Calendar Locale...</source>
        <translation>设置日历地点...</translation>
    </message>
    <message>
        <source>Send Feedback</source>
        <translation>发送反馈</translation>
    </message>
    <message>
        <source>Security...</source>
        <translation>安全性...</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>The user guide is missing. It belongs here:
%1</source>
        <translation>找不到用户指南。它应位于：
%1</translation>
    </message>
    <message>
        <source>No web browser could be started to show the user guide. Open this file in a browser:
%1</source>
        <translation>无法启动网页浏览器来显示用户指南。请在浏览器中打开此文件：
%1</translation>
    </message>
</context>
<context>
    <name>MediaCommands</name>
    <message>
        <source>New Folder</source>
        <translation>新建文件夹</translation>
    </message>
    <message>
        <source>Delete Folder</source>
        <translation>删除文件夹</translation>
    </message>
    <message>
        <source>Items are in use</source>
        <translation>条目正在使用中</translation>
    </message>
    <message>
        <source>Some of the selected items are used in this location.</source>
        <translation>部分所选条目已在此场所中使用。</translation>
    </message>
    <message>
        <source>Do you wish to delete these items?</source>
        <translation>是否删除这些条目？</translation>
    </message>
    <message>
        <source>Import Media Clip</source>
        <translation>导入媒体剪辑</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>The media clips were not able to be imported.</source>
        <translation>无法导入这些媒体剪辑。</translation>
    </message>
    <message>
        <source>Some clips were not able to be imported.</source>
        <translation>部分剪辑无法导入。</translation>
    </message>
    <message>
        <source>Do you wish to continue importing the other clips?</source>
        <translation>是否继续导入其他剪辑？</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Move Media Clip</source>
        <translation>移动媒体剪辑</translation>
    </message>
    <message>
        <source>Paste Media Clip</source>
        <translation>粘贴媒体剪辑</translation>
    </message>
    <message>
        <source>Set Media Clip Name</source>
        <translation>设置媒体剪辑名称</translation>
    </message>
    <message>
        <source>Set Object Folder Name</source>
        <translation>设置文件夹名称</translation>
    </message>
    <message>
        <source>Set Media Clip Path</source>
        <translation>设置媒体剪辑路径</translation>
    </message>
    <message>
        <source>There are other missing media clips.</source>
        <translation>还有其他缺失的媒体剪辑。</translation>
    </message>
    <message>
        <source>Do you want to search the same folder for other missing media clips?</source>
        <translation>是否在同一文件夹中查找其他缺失的媒体剪辑？</translation>
    </message>
    <message>
        <source>Set Override View Background Image</source>
        <translation>设置覆盖视图背景图像</translation>
    </message>
    <message>
        <source>This clip is played by the playlist %1.
Do you wish to continue?</source>
        <translation>此剪辑由播放列表 %1 播放。
是否继续？</translation>
    </message>
    <message>
        <source>This clip is played by the playlists %1.
Do you wish to continue?</source>
        <translation>此剪辑由播放列表 %1 播放。
是否继续？</translation>
    </message>
</context>
<context>
    <name>MediaDecoder</name>
    <message>
        <source>it is not a regular local file</source>
        <translation>它不是普通的本地文件</translation>
    </message>
    <message>
        <source>it is an animated image</source>
        <translation>它是动画图像</translation>
    </message>
    <message>
        <source>it has no video stream</source>
        <translation>它没有视频流</translation>
    </message>
    <message>
        <source>it is damaged or not a media file</source>
        <translation>它已损坏或不是媒体文件</translation>
    </message>
    <message>
        <source>it is a JPEG whose scans are too many or cannot be counted</source>
        <translation>它是一个扫描次数过多或无法计数的 JPEG</translation>
    </message>
</context>
<context>
    <name>MediaLibraryWidget</name>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Import...</source>
        <translation>导入...</translation>
    </message>
    <message>
        <source>New...</source>
        <translation>新建...</translation>
    </message>
    <message>
        <source> Search in %1</source>
        <translation> 在 %1 中搜索</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>新建文件夹</translation>
    </message>
    <message>
        <source>Rename...</source>
        <translation>重命名...</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>Replace...</source>
        <translation>替换...</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>编辑...</translation>
    </message>
    <message>
        <source>View mode</source>
        <translation>查看方式</translation>
    </message>
    <message>
        <source>List</source>
        <translation>列表</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>网格</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>剪切</translation>
    </message>
</context>
<context>
    <name>MediaPlaylistItemEditor</name>
    <message>
        <source>Media clip</source>
        <translation>媒体剪辑</translation>
    </message>
</context>
<context>
    <name>MediaWidgets::RuvudevaWidget</name>
    <message>
        <source>Jump forwards</source>
        <translation>向前跳转</translation>
    </message>
    <message>
        <source>Jump backwards</source>
        <translation>向后跳转</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
</context>
<context>
    <name>MoveObjectInDirectoryCommand</name>
    <message>
        <source>Move </source>
        <translation>移动 </translation>
    </message>
</context>
<context>
    <name>NaturalTimeEditWidget</name>
    <message>
        <source>&quot;%1&quot; is not a length of time.</source>
        <translation>“%1”不是时长。</translation>
    </message>
    <message>
        <source>%1 is longer than %2.</source>
        <translation>%1 长于 %2。</translation>
    </message>
    <message>
        <source>%1 is shorter than %2.</source>
        <translation>%1 短于 %2。</translation>
    </message>
</context>
<context>
    <name>NewPanoramaWidget</name>
    <message>
        <source>New Panorama</source>
        <translation>新建全景</translation>
    </message>
    <message>
        <source>Set video dimensions</source>
        <translation>设置视频尺寸</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation>像素</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
</context>
<context>
    <name>NewPasswordWidget</name>
    <message>
        <source>Enter new password</source>
        <translation>输入新密码</translation>
    </message>
    <message>
        <source>Re-enter new password</source>
        <translation>再次输入新密码</translation>
    </message>
</context>
<context>
    <name>NodeLoginWidget</name>
    <message>
        <source>Login required</source>
        <translation>需要登录</translation>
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
        <source>Please enter the password for %1 %2</source>
        <translation>请输入 %1 %2 的密码</translation>
    </message>
    <message>
        <source>The controller refused this password. Please try again.</source>
        <translation>控制器拒绝了此密码。请重试。</translation>
    </message>
    <message>
        <source>Another login is waiting for its controller. This one follows it.</source>
        <translation>另一个登录正在等待其控制器。此登录将在其后进行。</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
</context>
<context>
    <name>NoticeBar</name>
    <message>
        <source>Notice</source>
        <translation>通知</translation>
    </message>
    <message>
        <source>Dismiss the notice</source>
        <translation>关闭此通知</translation>
    </message>
</context>
<context>
    <name>ObjectManagementWidget</name>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>复制</translation>
    </message>
</context>
<context>
    <name>OffsetSpinBox</name>
    <message>
        <source>&quot;%1&quot; is not a number of minutes.</source>
        <translation>“%1”不是分钟数。</translation>
    </message>
    <message>
        <source>The offset is at most %1 minutes either way.</source>
        <translation>偏移最多为正负 %1 分钟。</translation>
    </message>
</context>
<context>
    <name>OrvikCrashReporterApplication</name>
    <message>
        <source>Failed to save the crash report.</source>
        <translation>无法保存崩溃报告。</translation>
    </message>
    <message>
        <source>Choose a location for the crash report</source>
        <translation>选择崩溃报告的保存位置</translation>
    </message>
    <message>
        <source>Crash report</source>
        <translation>崩溃报告</translation>
    </message>
    <message>
        <source>Crash Reporter</source>
        <translation>崩溃报告程序</translation>
    </message>
    <message>
        <source>Message sent ok</source>
        <translation>消息已发送</translation>
    </message>
    <message>
        <source>Message send failed</source>
        <translation>消息发送失败</translation>
    </message>
    <message>
        <source>%1 could not be saved: %2</source>
        <translation>无法保存 %1：%2</translation>
    </message>
    <message>
        <source>The details of the crashed program are missing.</source>
        <translation>缺少崩溃程序的详细信息。</translation>
    </message>
    <message>
        <source>Its folder cannot be written to.</source>
        <translation>无法写入其所在的文件夹。</translation>
    </message>
    <message>
        <source>Putting the crash report together...</source>
        <translation>正在生成崩溃报告...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Putting the crash report together</source>
        <translation>正在生成崩溃报告</translation>
    </message>
</context>
<context>
    <name>OrvikTabBar</name>
    <message>
        <source>Close Other Tabs</source>
        <translation>关闭其他标签页</translation>
    </message>
    <message>
        <source>Close All</source>
        <translation>全部关闭</translation>
    </message>
</context>
<context>
    <name>OverrideButtonPropertiesWidget</name>
    <message>
        <source>Browse for background</source>
        <translation>浏览背景图像</translation>
    </message>
    <message>
        <source>Clear background</source>
        <translation>清除背景</translation>
    </message>
    <message>
        <source>Show on disk</source>
        <translation>在磁盘上显示</translation>
    </message>
    <message>
        <source>Image is not found</source>
        <translation>找不到图像</translation>
    </message>
    <message>
        <source>Background image</source>
        <translation>背景图像</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>背景颜色</translation>
    </message>
    <message>
        <source>Text colour</source>
        <translation>文字颜色</translation>
    </message>
</context>
<context>
    <name>OverrideForms</name>
    <message>
        <source>No background set</source>
        <translation>未设置背景</translation>
    </message>
    <message>
        <source>Select an image</source>
        <translation>选择图像</translation>
    </message>
    <message>
        <source>Image Files (*.png *.jpg *.jpeg *.bmp *.PNG *.JPG *.JPEG *.BMP)</source>
        <translation>图像文件 (*.png *.jpg *.jpeg *.bmp *.PNG *.JPG *.JPEG *.BMP)</translation>
    </message>
    <message>
        <source>Image is not found</source>
        <translation>找不到图像</translation>
    </message>
    <message>
        <source>The image is not drawn. %1</source>
        <translation>图像未绘制。%1</translation>
    </message>
</context>
<context>
    <name>OverridePropertiesWidget</name>
    <message>
        <source>Alphabetical</source>
        <translation>按字母顺序</translation>
    </message>
    <message>
        <source>User</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Browse for background</source>
        <translation>浏览背景图像</translation>
    </message>
    <message>
        <source>Clear background</source>
        <translation>清除背景</translation>
    </message>
    <message>
        <source>Show on disk</source>
        <translation>在磁盘上显示</translation>
    </message>
    <message>
        <source>Image is not found</source>
        <translation>找不到图像</translation>
    </message>
    <message>
        <source>Number of rows</source>
        <translation>行数</translation>
    </message>
    <message>
        <source>Number of columns</source>
        <translation>列数</translation>
    </message>
    <message>
        <source>Grid spacing</source>
        <translation>网格间距</translation>
    </message>
    <message>
        <source>Font size</source>
        <translation>字号</translation>
    </message>
    <message>
        <source>Footer font size</source>
        <translation>页脚字号</translation>
    </message>
    <message>
        <source>Show master status</source>
        <translation>显示主状态</translation>
    </message>
    <message>
        <source>Background image</source>
        <translation>背景图像</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>背景颜色</translation>
    </message>
    <message>
        <source>Background text colour</source>
        <translation>背景文字颜色</translation>
    </message>
    <message>
        <source>Playlist sort method</source>
        <translation>播放列表排序方式</translation>
    </message>
    <message>
        <source>The page has %1 to %2 rows of buttons.</source>
        <translation>页面上的按钮为 %1 到 %2 行。</translation>
    </message>
    <message>
        <source>The page has %1 to %2 columns of buttons.</source>
        <translation>页面上的按钮为 %1 到 %2 列。</translation>
    </message>
</context>
<context>
    <name>OverrideViewWidget</name>
    <message>
        <source>Override</source>
        <translation>覆盖</translation>
    </message>
    <message>
        <source>Override Edit...</source>
        <translation>编辑覆盖...</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>编辑...</translation>
    </message>
    <message>
        <source>Edit the properties of the override page</source>
        <translation>编辑覆盖页的属性</translation>
    </message>
    <message>
        <source>Lock Button Positions</source>
        <translation>锁定按钮位置</translation>
    </message>
    <message>
        <source>Uncheck to move playlists with the mouse</source>
        <translation>取消勾选即可用鼠标移动播放列表</translation>
    </message>
    <message>
        <source>Override Properties</source>
        <translation>覆盖属性</translation>
    </message>
    <message>
        <source>Playlist Properties</source>
        <translation>播放列表属性</translation>
    </message>
</context>
<context>
    <name>PanoramaCommands</name>
    <message>
        <source>New Panorama</source>
        <translation>新建全景</translation>
    </message>
    <message>
        <source>Delete Panoramas</source>
        <translation>删除全景</translation>
    </message>
    <message>
        <source>Delete Panorama</source>
        <translation>删除全景</translation>
    </message>
    <message>
        <source>Duplicate Panorama</source>
        <translation>复制全景</translation>
    </message>
    <message>
        <source>Set Panorama Name</source>
        <translation>设置全景名称</translation>
    </message>
    <message>
        <source>Set Panorama Background Colour</source>
        <translation>设置全景背景颜色</translation>
    </message>
    <message>
        <source>Set Panorama Grid Colour</source>
        <translation>设置全景网格颜色</translation>
    </message>
    <message>
        <source>Set Panorama Grid Spacing</source>
        <translation>设置全景网格间距</translation>
    </message>
    <message>
        <source>Set Panorama Grid Subdivisions</source>
        <translation>设置全景网格细分</translation>
    </message>
    <message>
        <source>Set Panorama Grid Visibility</source>
        <translation>设置全景网格可见性</translation>
    </message>
    <message>
        <source>Set Panorama Background Image Scale Mode</source>
        <translation>设置全景背景图像缩放模式</translation>
    </message>
    <message>
        <source>Set Panorama size to contents</source>
        <translation>使全景尺寸适合内容</translation>
    </message>
    <message>
        <source>Set Panorama Background Image</source>
        <translation>设置全景背景图像</translation>
    </message>
    <message>
        <source>Set Panorama Height</source>
        <translation>设置全景高度</translation>
    </message>
    <message>
        <source>Set Panorama Size To Background Image</source>
        <translation>使全景尺寸适合背景图像</translation>
    </message>
    <message>
        <source>Set Panorama Width</source>
        <translation>设置全景宽度</translation>
    </message>
</context>
<context>
    <name>PanoramaContent</name>
    <message>
        <source>New Panorama Content</source>
        <translation>新建全景内容</translation>
    </message>
    <message>
        <source>Delete Panorama Content Instances</source>
        <translation>删除全景内容实例</translation>
    </message>
    <message>
        <source>Resize Panorama Content Instance</source>
        <translation>调整全景内容实例大小</translation>
    </message>
    <message>
        <source>Move Panoram Content Instance</source>
        <translation>移动全景内容实例</translation>
    </message>
    <message>
        <source>Move Content Targets</source>
        <translation>移动内容目标</translation>
    </message>
    <message>
        <source>Send Fixtures To Back</source>
        <translation>将灯具置于底层</translation>
    </message>
    <message>
        <source>Send to Front</source>
        <translation>置于顶层</translation>
    </message>
</context>
<context>
    <name>PanoramaItemPropertiesWidget</name>
    <message>
        <source>Pixels</source>
        <translation>像素</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>Reset to Default</source>
        <translation>恢复默认</translation>
    </message>
    <message>
        <source>Width unit</source>
        <translation>宽度单位</translation>
    </message>
    <message>
        <source>Height unit</source>
        <translation>高度单位</translation>
    </message>
</context>
<context>
    <name>PanoramaManagementWidget</name>
    <message>
        <source>Panorama</source>
        <translation>全景</translation>
    </message>
</context>
<context>
    <name>PanoramaOperations</name>
    <message>
        <source>The new panorama dimensions are too large.</source>
        <translation>新的全景尺寸过大。</translation>
    </message>
    <message>
        <source>The maximum panorama dimensions are %1 x %2</source>
        <translation>全景的最大尺寸为 %1 x %2</translation>
    </message>
</context>
<context>
    <name>PanoramaPlanView</name>
    <message>
        <source>Unable to preview media</source>
        <translation>无法预览媒体</translation>
    </message>
</context>
<context>
    <name>PanoramaPlanViewWidget</name>
    <message>
        <source>No panorama selected</source>
        <translation>未选择全景</translation>
    </message>
</context>
<context>
    <name>PanoramaPreviewRuvudeva</name>
    <message>
        <source>Preview mode</source>
        <translation>预览模式</translation>
    </message>
    <message>
        <source>Items Only</source>
        <translation>仅元素</translation>
    </message>
    <message>
        <source>Preview clipped to panorama items</source>
        <translation>预览限于全景元素范围内</translation>
    </message>
    <message>
        <source>Dual</source>
        <translation>两者</translation>
    </message>
    <message>
        <source>Preview on canvas, showing items</source>
        <translation>在画布上预览，并显示元素</translation>
    </message>
    <message>
        <source>Panorama Only</source>
        <translation>仅全景</translation>
    </message>
    <message>
        <source>Preview on entire canvas with items hidden</source>
        <translation>在整个画布上预览，隐藏元素</translation>
    </message>
    <message>
        <source>Media clip</source>
        <translation>媒体剪辑</translation>
    </message>
</context>
<context>
    <name>PanoramaPropertiesWidget</name>
    <message>
        <source>Browse for background</source>
        <translation>浏览背景图像</translation>
    </message>
    <message>
        <source>Clear background</source>
        <translation>清除背景</translation>
    </message>
    <message>
        <source>Show on disk</source>
        <translation>在磁盘上显示</translation>
    </message>
    <message>
        <source>Image is not found</source>
        <translation>找不到图像</translation>
    </message>
    <message>
        <source>Actual Size</source>
        <translation>实际大小</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>适应</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>填充</translation>
    </message>
    <message>
        <source>Stretch</source>
        <translation>拉伸</translation>
    </message>
    <message>
        <source>Crop Size To Image</source>
        <translation>尺寸裁剪为图像</translation>
    </message>
    <message>
        <source>Crop Size to Contents</source>
        <translation>尺寸裁剪为内容</translation>
    </message>
    <message>
        <source>Snap To Grid</source>
        <translation>对齐网格</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>全景</translation>
    </message>
    <message>
        <source>No background set</source>
        <translation>未设置背景</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Set video dimensions</source>
        <translation>设置视频尺寸</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation>像素</translation>
    </message>
    <message>
        <source>Crop size to contents</source>
        <translation>按内容裁剪尺寸</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Crop to background image</source>
        <translation>按背景图像裁剪</translation>
    </message>
    <message>
        <source>Background image</source>
        <translation>背景图像</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>问题</translation>
    </message>
    <message>
        <source>Background mode</source>
        <translation>背景模式</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>背景颜色</translation>
    </message>
    <message>
        <source>Grid colour</source>
        <translation>网格颜色</translation>
    </message>
    <message>
        <source>Grid spacing</source>
        <translation>网格间距</translation>
    </message>
    <message>
        <source>Grid subdivisions</source>
        <translation>网格细分</translation>
    </message>
    <message>
        <source>Show grid</source>
        <translation>显示网格</translation>
    </message>
    <message>
        <source>Snap to grid</source>
        <translation>对齐网格</translation>
    </message>
    <message>
        <source>The background image is not drawn. %1</source>
        <translation>背景图像未绘制。%1</translation>
    </message>
    <message>
        <source>Panorama Properties</source>
        <translation>全景属性</translation>
    </message>
</context>
<context>
    <name>PanoramaViewWidget</name>
    <message>
        <source>No item selected</source>
        <translation>未选择元素</translation>
    </message>
    <message>
        <source>Panorama - Read Only</source>
        <translation>全景 - 只读</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>全景</translation>
    </message>
    <message>
        <source>New Panorama</source>
        <translation>新建全景</translation>
    </message>
    <message>
        <source>New...</source>
        <translation>新建...</translation>
    </message>
    <message>
        <source>Delete Panorama</source>
        <translation>删除全景</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Manage Panoramas...</source>
        <translation>管理全景...</translation>
    </message>
    <message>
        <source>Manage...</source>
        <translation>管理...</translation>
    </message>
    <message>
        <source>Panorama Properties...</source>
        <translation>全景属性...</translation>
    </message>
    <message>
        <source>Properties...</source>
        <translation>属性...</translation>
    </message>
    <message>
        <source>Edit the properties of the current panorama</source>
        <translation>编辑当前全景的属性</translation>
    </message>
    <message>
        <source>Project Contents</source>
        <translation>项目内容</translation>
    </message>
    <message>
        <source>Item Properties</source>
        <translation>元素属性</translation>
    </message>
    <message>
        <source>Preview Media</source>
        <translation>预览媒体</translation>
    </message>
    <message>
        <source>Media Library</source>
        <translation>媒体库</translation>
    </message>
    <message>
        <source>Snap To Content</source>
        <translation>对齐内容</translation>
    </message>
</context>
<context>
    <name>PasswordDialog</name>
    <message>
        <source>&amp;Ok</source>
        <translation>确定(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>更改密码</translation>
    </message>
    <message>
        <source>Enter New Password</source>
        <translation>输入新密码</translation>
    </message>
    <message>
        <source>Enter Password</source>
        <translation>输入密码</translation>
    </message>
</context>
<context>
    <name>PixelMatrix</name>
    <message>
        <source>Pixel Matrix</source>
        <translation>像素矩阵</translation>
    </message>
</context>
<context>
    <name>PlanMinimap</name>
    <message>
        <source>Zoom level</source>
        <translation>缩放级别</translation>
    </message>
</context>
<context>
    <name>PlanScene</name>
    <message>
        <source>The image file %1 cannot be read.</source>
        <translation>无法读取图像文件 %1。</translation>
    </message>
    <message>
        <source>The background image is not drawn.
%1</source>
        <translation>背景图像未绘制。
%1</translation>
    </message>
</context>
<context>
    <name>PlanTransformController</name>
    <message>
        <source>Zoom In</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>Zoom Actual</source>
        <translation>实际大小</translation>
    </message>
    <message>
        <source>Scroll Drag</source>
        <translation>拖动平移</translation>
    </message>
</context>
<context>
    <name>PlanView</name>
    <message>
        <source>Zoom To Fit</source>
        <translation>缩放以适应</translation>
    </message>
    <message>
        <source>Show Minimap</source>
        <translation>显示小地图</translation>
    </message>
    <message>
        <source>Top left</source>
        <translation>左上</translation>
    </message>
    <message>
        <source>Top right</source>
        <translation>右上</translation>
    </message>
    <message>
        <source>Bottom left</source>
        <translation>左下</translation>
    </message>
    <message>
        <source>Bottom right</source>
        <translation>右下</translation>
    </message>
</context>
<context>
    <name>PlanZoomLevelAction</name>
    <message>
        <source>Zoom level</source>
        <translation>缩放级别</translation>
    </message>
</context>
<context>
    <name>PlayActionListView</name>
    <message>
        <source>Add to playlist</source>
        <translation>添加到播放列表</translation>
    </message>
</context>
<context>
    <name>PlayActionTypeModel</name>
    <message>
        <source>Play media</source>
        <translation>播放媒体</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>延迟</translation>
    </message>
    <message>
        <source>Fire trigger</source>
        <translation>触发</translation>
    </message>
    <message>
        <source>Master intensity</source>
        <translation>主亮度</translation>
    </message>
    <message>
        <source>Start timeline</source>
        <translation>启动时间线</translation>
    </message>
    <message>
        <source>Release timeline</source>
        <translation>释放时间线</translation>
    </message>
    <message>
        <source>Toggle timeline</source>
        <translation>切换时间线</translation>
    </message>
</context>
<context>
    <name>PlaylistBuilder</name>
    <message>
        <source>its build was stopped</source>
        <translation>其生成已停止</translation>
    </message>
    <message>
        <source>its video could not be copied into %1</source>
        <translation>其视频无法复制到 %1</translation>
    </message>
    <message>
        <source>its build failed: %1</source>
        <translation>其生成失败：%1</translation>
    </message>
    <message>
        <source>the file %1 is missing</source>
        <translation>文件 %1 缺失</translation>
    </message>
    <message>
        <source>it holds only sound, which controllers cannot play</source>
        <translation>它只有声音，控制器无法播放</translation>
    </message>
    <message>
        <source>the file %1 cannot be read as video or a still image</source>
        <translation>文件 %1 无法作为视频或静态图像读取</translation>
    </message>
    <message>
        <source>ffmpeg could not convert it (%1)</source>
        <translation>ffmpeg 无法转换它（%1）</translation>
    </message>
    <message>
        <source>ffmpeg could not convert it (%1): %2</source>
        <translation>ffmpeg 无法转换它（%1）：%2</translation>
    </message>
    <message>
        <source>its frame array could not be written in %1</source>
        <translation>其帧数组无法写入 %1</translation>
    </message>
    <message>
        <source>no frame of it could be decoded</source>
        <translation>无法解码其任何帧</translation>
    </message>
    <message>
        <source>its frame array could not be copied for controller %1</source>
        <translation>其帧数组无法为控制器 %1 复制</translation>
    </message>
</context>
<context>
    <name>PlaylistCommands</name>
    <message>
        <source>Create new playlist</source>
        <translation>新建播放列表</translation>
    </message>
    <message>
        <source>Delete playlist</source>
        <translation>删除播放列表</translation>
    </message>
    <message>
        <source>Duplicate playlist</source>
        <translation>复制播放列表</translation>
    </message>
    <message>
        <source>Set Playlist Button Background Image</source>
        <translation>设置播放列表按钮背景图像</translation>
    </message>
    <message>
        <source>Set Playlist Panorama</source>
        <translation>设置播放列表全景</translation>
    </message>
    <message>
        <source>Rename playlist</source>
        <translation>重命名播放列表</translation>
    </message>
</context>
<context>
    <name>PlaylistEditorWidget</name>
    <message>
        <source>Playlist Editor</source>
        <translation>播放列表编辑器</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>主体</translation>
    </message>
    <message>
        <source>End</source>
        <translation>结束</translation>
    </message>
    <message>
        <source>Drag actions or media from the tabs on the right to create a playlist</source>
        <translation>从右侧的标签页将动作或媒体拖到此处以创建播放列表</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>动作</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>媒体</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>全景</translation>
    </message>
    <message>
        <source>Playlist properties</source>
        <translation>播放列表属性</translation>
    </message>
    <message>
        <source>Loop main playlist</source>
        <translation>循环播放主体部分</translation>
    </message>
    <message>
        <source>Playlist actions</source>
        <translation>播放列表动作</translation>
    </message>
</context>
<context>
    <name>PlaylistItemEditorWidget</name>
    <message>
        <source>Duplicate Action (%1 Drag)</source>
        <translation>复制动作（%1+拖动）</translation>
    </message>
    <message>
        <source>Delete Action</source>
        <translation>删除动作</translation>
    </message>
    <message>
        <source>Action kind</source>
        <translation>动作类型</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>上移</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>下移</translation>
    </message>
</context>
<context>
    <name>PlaylistOverrideItem</name>
    <message>
        <source>Next Page</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Previous Page</source>
        <translation>上一页</translation>
    </message>
</context>
<context>
    <name>PlaylistPickerWidget</name>
    <message>
        <source>Edit...</source>
        <translation>编辑...</translation>
    </message>
    <message>
        <source>New...</source>
        <translation>新建...</translation>
    </message>
    <message>
        <source>Duplicate and edit...</source>
        <translation>复制并编辑...</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>播放列表</translation>
    </message>
    <message>
        <source>- Start - </source>
        <translation>- 开始 - </translation>
    </message>
    <message>
        <source>- Main -</source>
        <translation>- 主体 -</translation>
    </message>
    <message>
        <source>- End -</source>
        <translation>- 结束 -</translation>
    </message>
    <message>
        <source>Playlist summary</source>
        <translation>播放列表摘要</translation>
    </message>
</context>
<context>
    <name>PlaylistPropertiesWidget</name>
    <message>
        <source>Blue</source>
        <translation>蓝色</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>绿色</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>黄色</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>红色</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>优先级</translation>
    </message>
    <message>
        <source>Tag</source>
        <translation>标签</translation>
    </message>
    <message>
        <source>Fade</source>
        <translation>淡变</translation>
    </message>
    <message>
        <source>Hidden from override</source>
        <translation>在手动控制中隐藏</translation>
    </message>
    <message>
        <source>Allow start actions</source>
        <translation>允许开始动作</translation>
    </message>
    <message>
        <source>Allow end actions</source>
        <translation>允许结束动作</translation>
    </message>
    <message>
        <source>Playlist Properties</source>
        <translation>播放列表属性</translation>
    </message>
</context>
<context>
    <name>PlaylistView</name>
    <message>
        <source>New playlist</source>
        <translation>新建播放列表</translation>
    </message>
    <message>
        <source>Edit playlist...</source>
        <translation>编辑播放列表...</translation>
    </message>
    <message>
        <source>Duplicate playlist</source>
        <translation>复制播放列表</translation>
    </message>
    <message>
        <source>Remove playlist</source>
        <translation>移除播放列表</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>上移</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>下移</translation>
    </message>
    <message>
        <source>Copy playlist</source>
        <translation>拷贝播放列表</translation>
    </message>
</context>
<context>
    <name>PlaylistViewWidget</name>
    <message>
        <source>Playlists</source>
        <translation>播放列表</translation>
    </message>
    <message>
        <source>New unscheduled playlist...</source>
        <translation>新建无日程播放列表...</translation>
    </message>
</context>
<context>
    <name>ProgressOverlayWidget</name>
    <message>
        <source>Please wait...</source>
        <translation>请稍候...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>ProjectCommands</name>
    <message>
        <source>Delete Project</source>
        <translation>删除项目</translation>
    </message>
    <message>
        <source>Delete Projects</source>
        <translation>删除这些项目</translation>
    </message>
    <message>
        <source>Set Controller Address</source>
        <translation>设置控制器地址</translation>
    </message>
</context>
<context>
    <name>ProjectContentData</name>
    <message>
        <source>unknown content type %1</source>
        <translation>未知的内容类型 %1</translation>
    </message>
    <message>
        <source>content size %1 x %2 is out of range</source>
        <translation>内容尺寸 %1 x %2 超出范围</translation>
    </message>
    <message>
        <source>no location is open</source>
        <translation>没有打开的场所</translation>
    </message>
    <message>
        <source>project %1 is not part of the location</source>
        <translation>项目 %1 不属于此场所</translation>
    </message>
    <message>
        <source>project %1 is not loaded</source>
        <translation>项目 %1 未加载</translation>
    </message>
    <message>
        <source>project %1 holds no content %2</source>
        <translation>项目 %1 中没有内容 %2</translation>
    </message>
</context>
<context>
    <name>ProjectContentsWidget</name>
    <message>
        <source>Add to Panorama</source>
        <translation>添加到全景</translation>
    </message>
    <message>
        <source>Remove from Panorama</source>
        <translation>从全景中移除</translation>
    </message>
    <message>
        <source>Expand All</source>
        <translation>全部展开</translation>
    </message>
    <message>
        <source>Expand Groups</source>
        <translation>展开组</translation>
    </message>
    <message>
        <source>Collapse All</source>
        <translation>全部折叠</translation>
    </message>
    <message>
        <source>Hide Unused Rows</source>
        <translation>隐藏未使用的行</translation>
    </message>
    <message>
        <source>Project Contents</source>
        <translation>项目内容</translation>
    </message>
    <message>
        <source>Send to Back</source>
        <translation>置于底层</translation>
    </message>
    <message>
        <source>Send to Front</source>
        <translation>置于顶层</translation>
    </message>
    <message>
        <source>The project &quot;%1&quot; is not loaded, so its content cannot be placed.</source>
        <translation>项目“%1”未加载，因此无法放置其内容。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no longer in the project &quot;%2&quot;.</source>
        <translation>“%1”已不在项目“%2”中。</translation>
    </message>
    <message>
        <source>Pixel Matrices</source>
        <translation>像素矩阵</translation>
    </message>
    <message>
        <source>Controllers</source>
        <translation>控制器</translation>
    </message>
</context>
<context>
    <name>ProjectManagementWidget</name>
    <message>
        <source>Project</source>
        <translation>项目</translation>
    </message>
</context>
<context>
    <name>ProjectReplication</name>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Replication</source>
        <translation>副本</translation>
    </message>
</context>
<context>
    <name>ProjectsViewWidget</name>
    <message>
        <source>IP/Hostname(:Port)</source>
        <translation>IP/主机名(:端口)</translation>
    </message>
    <message>
        <source>Load %1...</source>
        <translation>加载 %1...</translation>
    </message>
    <message>
        <source>Delete Project</source>
        <translation>删除项目</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Web Interface</source>
        <translation>网页界面</translation>
    </message>
    <message>
        <source>Manage Projects...</source>
        <translation>管理项目...</translation>
    </message>
    <message>
        <source>Manage...</source>
        <translation>管理...</translation>
    </message>
    <message>
        <source>Find and edit the %1 projects</source>
        <translation>查找并编辑 %1 项目</translation>
    </message>
    <message>
        <source>Project - Read Only</source>
        <translation>项目 - 只读</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>项目</translation>
    </message>
    <message>
        <source>Controllers</source>
        <translation>控制器</translation>
    </message>
</context>
<context>
    <name>PromoteUsersDialog</name>
    <message>
        <source>Promote User to Admin</source>
        <translation>将用户提升为管理员</translation>
    </message>
    <message>
        <source>Promote</source>
        <translation>提升</translation>
    </message>
    <message>
        <source>Promote user to admin</source>
        <translation>将用户提升为管理员</translation>
    </message>
    <message>
        <source>Cancel and cancel delete</source>
        <translation>取消，并取消删除</translation>
    </message>
</context>
<context>
    <name>QAbstractListModel</name>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <source>Frame rate</source>
        <translation>帧率</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>时长</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>比特率</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>格式</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Error parsing file header</source>
        <translation>解析文件头时出错</translation>
    </message>
    <message>
        <source>Unrecognised file format</source>
        <translation>无法识别的文件格式</translation>
    </message>
    <message>
        <source>File format is too new</source>
        <translation>文件格式过新</translation>
    </message>
    <message>
        <source>First %1 on or after %2 %3 at %4</source>
        <translation>%2 %3 日或之后的第一个%1 %4</translation>
    </message>
    <message>
        <source>Last %1 of %2 at %3</source>
        <translation>%2的最后一个%1 %3</translation>
    </message>
    <message>
        <source> Local Standard Time</source>
        <translation> 当地标准时间</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>An instance of this program is already running.
Please close it and try again.</source>
        <translation>此程序已有一个实例正在运行。
请将其关闭后重试。</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>未知错误</translation>
    </message>
    <message>
        <source>Primary</source>
        <comment>Content Target name</comment>
        <translation>主目标</translation>
    </message>
    <message>
        <source>Secondary</source>
        <comment>Content Target name</comment>
        <translation>次目标</translation>
    </message>
    <message>
        <source>All Content Targets</source>
        <comment>Content Target name</comment>
        <translation>所有内容目标</translation>
    </message>
    <message>
        <source>Target %1</source>
        <comment>Content Target name</comment>
        <translation>目标 %1</translation>
    </message>
    <message>
        <source>Unknown</source>
        <comment>Content Target name</comment>
        <translation>未知</translation>
    </message>
    <message>
        <source>Unsupported fixture types</source>
        <translation>不支持的灯具类型</translation>
    </message>
    <message>
        <source>This project contains fixture types that have changed during beta testing and may now not work correctly.
Please contact support if you need to continue using this project.</source>
        <translation>此项目包含在测试版期间更改过的灯具类型，现在可能无法正常工作。
如需继续使用此项目，请联系技术支持。</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>色相</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>饱和度</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>明度</translation>
    </message>
    <message>
        <source>Warm White</source>
        <translation>暖白</translation>
    </message>
    <message>
        <source>Cool White</source>
        <translation>冷白</translation>
    </message>
    <message>
        <source>Unpatched DALI Fixtures</source>
        <translation>未配接的 DALI 灯具</translation>
    </message>
    <message>
        <source>All Groups</source>
        <translation>所有组</translation>
    </message>
    <message>
        <source>All Fixtures</source>
        <translation>所有灯具</translation>
    </message>
    <message>
        <source>All Pixel Matrices</source>
        <translation>所有像素矩阵</translation>
    </message>
</context>
<context>
    <name>QUndoStack</name>
    <message>
        <source>Undo</source>
        <comment>Default text for undo action</comment>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>撤销 %1</translation>
    </message>
    <message>
        <source>Redo</source>
        <comment>Default text for redo action</comment>
        <translation>重做</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>重做 %1</translation>
    </message>
</context>
<context>
    <name>QWidget</name>
    <message>
        <source>Below normal</source>
        <translation>低于正常</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Above normal</source>
        <translation>高于正常</translation>
    </message>
</context>
<context>
    <name>RecurrenceWidget</name>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>每天</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>每周</translation>
    </message>
    <message>
        <source>Monthly: Day</source>
        <translation>每月：星期</translation>
    </message>
    <message>
        <source>Monthly: Date</source>
        <translation>每月：日期</translation>
    </message>
    <message>
        <source>Yearly</source>
        <translation>每年</translation>
    </message>
    <message>
        <source>first</source>
        <translation>第一个</translation>
    </message>
    <message>
        <source>second</source>
        <translation>第二个</translation>
    </message>
    <message>
        <source>third</source>
        <translation>第三个</translation>
    </message>
    <message>
        <source>fourth</source>
        <translation>第四个</translation>
    </message>
    <message>
        <source>last</source>
        <translation>最后一个</translation>
    </message>
    <message>
        <source>First</source>
        <translation>第一</translation>
    </message>
    <message>
        <source>Second</source>
        <translation>第二</translation>
    </message>
    <message>
        <source>Third</source>
        <translation>第三</translation>
    </message>
    <message>
        <source>Fourth</source>
        <translation>第四</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>最后</translation>
    </message>
    <message>
        <source>Every</source>
        <comment>Every %1 days</comment>
        <translation>每</translation>
    </message>
    <message>
        <source>days</source>
        <comment>Every %1 days</comment>
        <translation>天</translation>
    </message>
    <message>
        <source>Every week on:</source>
        <translation>每周：</translation>
    </message>
    <message>
        <source>Weeks</source>
        <translation>周</translation>
    </message>
    <message>
        <source>Days</source>
        <translation>星期</translation>
    </message>
    <message>
        <source>Day </source>
        <comment>Day %1 of every month</comment>
        <translation>每月第 </translation>
    </message>
    <message>
        <source>of every month</source>
        <comment>Day %1 of every month</comment>
        <translation>天</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>重复</translation>
    </message>
    <message>
        <source>Every how many days</source>
        <translation>每隔几天</translation>
    </message>
    <message>
        <source>Day of every month</source>
        <translation>每月的第几天</translation>
    </message>
</context>
<context>
    <name>ReferencePlaylistItemEditor</name>
    <message>
        <source>Number</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
</context>
<context>
    <name>RemovePlayActionsOp</name>
    <message>
        <source>Remove play action</source>
        <translation>移除播放动作</translation>
    </message>
    <message>
        <source>Remove play actions</source>
        <translation>移除多个播放动作</translation>
    </message>
</context>
<context>
    <name>RemovePlaylistSectionOp</name>
    <message>
        <source>Remove playlist section</source>
        <translation>移除播放列表段</translation>
    </message>
</context>
<context>
    <name>RenamePlaylistDCommand</name>
    <message>
        <source>Rename playlist</source>
        <translation>重命名播放列表</translation>
    </message>
</context>
<context>
    <name>ReplacePlayActionsOp</name>
    <message>
        <source>Replace play action</source>
        <translation>替换播放动作</translation>
    </message>
    <message>
        <source>Replace play actions</source>
        <translation>替换多个播放动作</translation>
    </message>
</context>
<context>
    <name>ScheduleColumnView</name>
    <message>
        <source>Zoom Out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Zoom To Fit</source>
        <translation>缩放至适合大小</translation>
    </message>
</context>
<context>
    <name>ScheduleCommands</name>
    <message>
        <source>Add new schedule</source>
        <translation>添加新日程</translation>
    </message>
    <message>
        <source>New Schedule Item</source>
        <translation>新建日程项</translation>
    </message>
    <message>
        <source>Delete schedule item</source>
        <translation>删除日程项</translation>
    </message>
    <message>
        <source>Set schedule playlist</source>
        <translation>设置日程播放列表</translation>
    </message>
</context>
<context>
    <name>ScheduleEditWidget</name>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>End</source>
        <translation>结束</translation>
    </message>
    <message>
        <source>Recurrence</source>
        <translation>重复</translation>
    </message>
    <message>
        <source>Recurrence description</source>
        <translation>重复说明</translation>
    </message>
    <message>
        <source>Until</source>
        <translation>截止</translation>
    </message>
    <message>
        <source>Invalid recurrence</source>
        <translation>重复设置无效</translation>
    </message>
    <message>
        <source>Every day</source>
        <translation>每天</translation>
    </message>
    <message>
        <source>Every %1 days</source>
        <translation>每 %1 天</translation>
    </message>
    <message>
        <source>On the %1 %2 of every month</source>
        <translation>每月的%1%2</translation>
    </message>
    <message>
        <source>On day %1 of every month</source>
        <translation>每月第 %1 天</translation>
    </message>
    <message>
        <source>Every year</source>
        <translation>每年</translation>
    </message>
    <message>
        <source>No repeat</source>
        <translation>不重复</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Astro</source>
        <translation>天文</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>时长</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Match playlist length</source>
        <translation>与播放列表时长一致</translation>
    </message>
    <message>
        <source>Start date</source>
        <translation>开始日期</translation>
    </message>
    <message>
        <source>Start time</source>
        <translation>开始时间</translation>
    </message>
    <message>
        <source>Until date</source>
        <translation>截止日期</translation>
    </message>
    <message>
        <source>Every %1</source>
        <translation>每%1</translation>
    </message>
    <message>
        <source>End time</source>
        <translation>结束时间</translation>
    </message>
</context>
<context>
    <name>ScheduleGridView</name>
    <message>
        <source>%1 more items</source>
        <translation>还有 %1 项</translation>
    </message>
    <message>
        <source>1 more item</source>
        <translation>还有 1 项</translation>
    </message>
</context>
<context>
    <name>ScheduleItemEditor</name>
    <message>
        <source>Schedule Item Editor</source>
        <translation>日程项编辑器</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>日程</translation>
    </message>
    <message>
        <source>&lt; Back</source>
        <translation>&lt; 返回</translation>
    </message>
    <message>
        <source>Are you sure you want to discard your changes?</source>
        <translation>确定要放弃更改吗？</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>放弃</translation>
    </message>
</context>
<context>
    <name>ScheduleOperations</name>
    <message>
        <source>Switch schedule end to astro</source>
        <translation>将日程结束改为天文时间</translation>
    </message>
    <message>
        <source>Switch schedule end to time</source>
        <translation>将日程结束改为时间</translation>
    </message>
    <message>
        <source>Switch schedule end to duration</source>
        <translation>将日程结束改为时长</translation>
    </message>
    <message>
        <source>Switch schedule end to auto</source>
        <translation>将日程结束改为自动</translation>
    </message>
    <message>
        <source>%1 a schedule exception</source>
        <translation>%1日程例外</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Change schedule recurrence</source>
        <translation>更改日程重复</translation>
    </message>
    <message>
        <source>Change schedule start date</source>
        <translation>更改日程开始日期</translation>
    </message>
    <message>
        <source>Change schedule start</source>
        <translation>更改日程开始</translation>
    </message>
    <message>
        <source>Switch schedule start to time</source>
        <translation>将日程开始改为时间</translation>
    </message>
    <message>
        <source>Switch schedule start to astro</source>
        <translation>将日程开始改为天文时间</translation>
    </message>
    <message>
        <source>Move Schedule</source>
        <translation>移动日程</translation>
    </message>
</context>
<context>
    <name>ScheduleViewWidget</name>
    <message>
        <source>Today</source>
        <translation>今天</translation>
    </message>
    <message>
        <source>7-day</source>
        <translation>7 天</translation>
    </message>
    <message>
        <source>4-week</source>
        <translation>4 周</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>月</translation>
    </message>
    <message>
        <source>Schedule - Read Only</source>
        <translation>日程 - 只读</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>日程</translation>
    </message>
    <message>
        <source>Choose a date</source>
        <translation>选择日期</translation>
    </message>
    <message>
        <source>Calendar view</source>
        <translation>日历视图</translation>
    </message>
    <message>
        <source>Calendar navigation</source>
        <translation>日历导航</translation>
    </message>
    <message>
        <source>Back a page</source>
        <translation>后退一页</translation>
    </message>
    <message>
        <source>Back a day</source>
        <translation>后退一天</translation>
    </message>
    <message>
        <source>Forward a day</source>
        <translation>前进一天</translation>
    </message>
    <message>
        <source>Forward a page</source>
        <translation>前进一页</translation>
    </message>
</context>
<context>
    <name>SearchField</name>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source> Search</source>
        <translation> 搜索</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
</context>
<context>
    <name>SetPlayActionsTypeOp</name>
    <message>
        <source>Set type of play action</source>
        <translation>设置播放动作类型</translation>
    </message>
    <message>
        <source>Set type of play actions</source>
        <translation>设置多个播放动作的类型</translation>
    </message>
</context>
<context>
    <name>SetPlaylistPanoramaDCommand</name>
    <message>
        <source>Set playlist panorama</source>
        <translation>设置播放列表的全景</translation>
    </message>
</context>
<context>
    <name>SetProperty</name>
    <message>
        <source>Set Folder Name</source>
        <translation>设置文件夹名称</translation>
    </message>
</context>
<context>
    <name>StrellApp</name>
    <message>
        <source>Command error</source>
        <translation>命令错误</translation>
    </message>
    <message>
        <source>The command could not be done: %1</source>
        <translation>无法执行命令：%1</translation>
    </message>
    <message>
        <source>An unknown exception was thrown when doing the command:</source>
        <translation>执行命令时发生未知异常：</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>首选项...</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>New Project...</source>
        <translation>新建项目...</translation>
    </message>
    <message>
        <source>Open Project...</source>
        <translation>打开项目...</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>保存项目</translation>
    </message>
    <message>
        <source>Save Project As New...</source>
        <translation>将项目另存为新文件...</translation>
    </message>
    <message>
        <source>Close Project</source>
        <translation>关闭项目</translation>
    </message>
    <message>
        <source>Choose a project to open</source>
        <translation>选择要打开的项目</translation>
    </message>
    <message>
        <source>New project</source>
        <translation>新建项目</translation>
    </message>
    <message>
        <source>Open project</source>
        <translation>打开项目</translation>
    </message>
    <message>
        <source>Failed to create the project</source>
        <translation>无法创建项目</translation>
    </message>
    <message>
        <source>Failed to open the project</source>
        <translation>无法打开项目</translation>
    </message>
    <message>
        <source>Cannot open the project</source>
        <translation>不能打开项目</translation>
    </message>
    <message>
        <source>The project %2 was saved in a newer version of %1.</source>
        <translation>项目 %2 是用较新版本的 %1 保存的。</translation>
    </message>
    <message>
        <source>There was an error detected while validating the project.</source>
        <translation>校验项目时发现错误。</translation>
    </message>
    <message>
        <source>An error occurred while opening the project.</source>
        <translation>打开项目时出错。</translation>
    </message>
    <message>
        <source>Closing previous project...</source>
        <translation>正在关闭先前的项目...</translation>
    </message>
    <message>
        <source>Choose a location for the project</source>
        <translation>选择项目的保存位置</translation>
    </message>
    <message>
        <source>Failed to save project</source>
        <translation>保存项目失败</translation>
    </message>
    <message>
        <source>There was an error when saving the project.</source>
        <translation>保存项目时出错。</translation>
    </message>
    <message>
        <source>Project is modified</source>
        <translation>项目已修改</translation>
    </message>
    <message>
        <source>The project is modified. Do you want to save changes?</source>
        <translation>项目已修改。是否保存更改？</translation>
    </message>
    <message>
        <source>Revert project</source>
        <translation>还原项目</translation>
    </message>
    <message>
        <source>The project, %1, is already open. Do you want to lose any changes and revert to the saved version?</source>
        <translation>项目 %1 已经打开。是否放弃所有更改并还原到已保存的版本？</translation>
    </message>
    <message>
        <source>The project %1 was last saved in an old software version (%2).</source>
        <translation>项目 %1 上次是用旧版软件（%2）保存的。</translation>
    </message>
    <message>
        <source>Lose Changes</source>
        <translation>放弃更改</translation>
    </message>
    <message>
        <source>Expanding file...</source>
        <translation>正在展开文件...</translation>
    </message>
    <message>
        <source>Opening database...</source>
        <translation>正在打开数据库...</translation>
    </message>
    <message>
        <source>You must use version %1 or later to open it.</source>
        <translation>必须使用 %1 或更高版本才能打开它。</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Save a backup</source>
        <translation>保存备份</translation>
    </message>
    <message>
        <source>Do you want to save a backup of the current file before making any changes?</source>
        <translation>在进行任何更改之前，是否保存当前文件的备份？</translation>
    </message>
    <message>
        <source>An archive exception was thrown when doing the command: %1</source>
        <translation>执行命令时发生存档异常：%1</translation>
    </message>
    <message>
        <source>%1
%2</source>
        <translation>%1
%2</translation>
    </message>
    <message>
        <source>Database %1 Array %2 Object %3</source>
        <translation>数据库 %1 数组 %2 对象 %3</translation>
    </message>
    <message>
        <source>Project taken over</source>
        <translation>项目已被接管</translation>
    </message>
    <message>
        <source>Another instance of %1 broke the lock of this project and now uses its file. Saving over it would undo that instance&apos;s work.</source>
        <translation>%1 的另一个实例解除了此项目的锁定，现在正在使用其文件。覆盖保存将抹去该实例的工作。</translation>
    </message>
    <message>
        <source>Discard Changes</source>
        <translation>放弃更改</translation>
    </message>
</context>
<context>
    <name>StrellSlider</name>
    <message>
        <source>Double-click handle for default value. Hold Alt to disable snapping to default value.</source>
        <translation>双击滑块可恢复默认值。按住 Alt 键可停止吸附到默认值。</translation>
    </message>
</context>
<context>
    <name>SwapPlayActionsOp</name>
    <message>
        <source>Swap play action</source>
        <translation>交换播放动作</translation>
    </message>
</context>
<context>
    <name>SyncServer</name>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Failed to start the sync server.
Please check if any other applications are using port %1 or
change the port configured for the sync server in Preferences.</source>
        <translation>无法启动同步服务器。
请检查是否有其他应用程序正在使用端口 %1，或
在首选项中更改同步服务器的端口。</translation>
    </message>
    <message>
        <source>Until it runs, the controllers cannot fetch their files from this program: Sync tries the port again when it starts.</source>
        <translation>在它运行之前，控制器无法从本程序获取其文件：同步开始时会再次尝试该端口。</translation>
    </message>
</context>
<context>
    <name>TessaronApp</name>
    <message>
        <source>Enable developer mode</source>
        <translation>启用开发者模式</translation>
    </message>
    <message>
        <source>Location file (.tsn) to open</source>
        <translation>要打开的场所文件（.tsn）</translation>
    </message>
    <message>
        <source>Create a new location</source>
        <translation>新建一个场所</translation>
    </message>
    <message>
        <source>Browse for an existing location</source>
        <translation>浏览现有的场所</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>同步</translation>
    </message>
    <message>
        <source>The project, %1, has changed since it was last imported.</source>
        <translation>项目 %1 自上次导入后已更改。</translation>
    </message>
    <message>
        <source>Some of the projects have changed since they were last imported.</source>
        <translation>部分项目自上次导入后已更改。</translation>
    </message>
    <message>
        <source>Project modified</source>
        <translation>项目已修改</translation>
    </message>
    <message>
        <source>Updating projects cannot be undone and the undo history will be cleared.</source>
        <translation>更新项目后无法撤销，撤销历史将被清除。</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>New Location...</source>
        <translation>新建场所...</translation>
    </message>
    <message>
        <source>Open Location...</source>
        <translation>打开场所...</translation>
    </message>
    <message>
        <source>Save Location</source>
        <translation>保存场所</translation>
    </message>
    <message>
        <source>Save Location As New...</source>
        <translation>将场所另存为新文件...</translation>
    </message>
    <message>
        <source>Close Location</source>
        <translation>关闭场所</translation>
    </message>
    <message>
        <source>Choose a location to open</source>
        <translation>选择要打开的场所</translation>
    </message>
    <message>
        <source>New location</source>
        <translation>新建场所</translation>
    </message>
    <message>
        <source>Open location</source>
        <translation>打开场所</translation>
    </message>
    <message>
        <source>Failed to create the location</source>
        <translation>无法创建场所</translation>
    </message>
    <message>
        <source>Failed to open the location</source>
        <translation>无法打开场所</translation>
    </message>
    <message>
        <source>Cannot open the location</source>
        <translation>不能打开场所</translation>
    </message>
    <message>
        <source>The location %2 was saved in a newer version of %1.</source>
        <translation>场所 %2 是用较新版本的 %1 保存的。</translation>
    </message>
    <message>
        <source>There was an error detected while validating the location.</source>
        <translation>校验场所时发现错误。</translation>
    </message>
    <message>
        <source>An error occurred while opening the location.</source>
        <translation>打开场所时出错。</translation>
    </message>
    <message>
        <source>Closing previous location...</source>
        <translation>正在关闭先前的场所...</translation>
    </message>
    <message>
        <source>Choose a disk location for this file</source>
        <translation>为此文件选择磁盘上的保存位置</translation>
    </message>
    <message>
        <source>Failed to save location</source>
        <translation>保存场所失败</translation>
    </message>
    <message>
        <source>There was an error when saving the location.</source>
        <translation>保存场所时出错。</translation>
    </message>
    <message>
        <source>Location is modified</source>
        <translation>场所已修改</translation>
    </message>
    <message>
        <source>The location is modified. Do you want to save changes?</source>
        <translation>场所已修改。是否保存更改？</translation>
    </message>
    <message>
        <source>Revert location</source>
        <translation>还原场所</translation>
    </message>
    <message>
        <source>The location, %1, is already open. Do you want to lose any changes and revert to the saved version?</source>
        <translation>场所 %1 已经打开。是否放弃所有更改并还原到已保存的版本？</translation>
    </message>
    <message>
        <source>The location %1 was last saved in an old software version (%2).</source>
        <translation>场所 %1 上次是用旧版软件（%2）保存的。</translation>
    </message>
    <message>
        <source>%1 location (*.%2)</source>
        <translation>%1 场所 (*.%2)</translation>
    </message>
    <message>
        <source>Other locations (*.%1)</source>
        <translation>其他场所 (*.%1)</translation>
    </message>
    <message>
        <source>Image Files (*.png *.jpg *.jpeg *.bmp)</source>
        <translation>图像文件 (*.png *.jpg *.jpeg *.bmp)</translation>
    </message>
    <message>
        <source>Select an image</source>
        <translation>选择图像</translation>
    </message>
    <message>
        <source>Clean Panorama</source>
        <translation>清理全景</translation>
    </message>
    <message>
        <source>Remove invalid Panorama Contents</source>
        <translation>删除无效的全景内容</translation>
    </message>
    <message>
        <source>Invalid Panorama content detected. Remove invalid content and open file?</source>
        <translation>检测到无效的全景内容。删除无效内容并打开文件？</translation>
    </message>
    <message>
        <source>The crash monitor stopped; a new one now watches Tessaron.</source>
        <translation>崩溃监视程序已停止；新的监视程序已接管 Tessaron。</translation>
    </message>
    <message>
        <source>The crash monitor stopped; Tessaron writes crash reports itself from now on.</source>
        <translation>崩溃监视程序已停止；此后由 Tessaron 自行写入崩溃报告。</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read. It was set aside as %2, and Tessaron started with the default settings.</source>
        <translation>无法读取设置文件 %1。它已另存为 %2，Tessaron 已使用默认设置启动。</translation>
    </message>
    <message>
        <source>Location taken over</source>
        <translation>位置已被接管</translation>
    </message>
    <message>
        <source>Another instance of %1 broke the lock of this location and now uses its file. Saving over it would undo that instance&apos;s work.</source>
        <translation>%1 的另一个实例解除了此位置的锁定，现在正在使用其文件。覆盖保存将抹去该实例的工作。</translation>
    </message>
    <message>
        <source>No private folder of yours could be made (%1): a crash leaves no report, and a second start of Tessaron is not refused.</source>
        <translation>无法创建您专用的文件夹（%1）：崩溃时不会留下报告，Tessaron 的第二次启动也不会被拒绝。</translation>
    </message>
    <message>
        <source>the reason is not known</source>
        <translation>原因不明</translation>
    </message>
    <message>
        <source>A crash of Tessaron left no report: its dump could not be written into %1 (%2).</source>
        <translation>Tessaron 的一次崩溃没有留下报告：其转储无法写入 %1（%2）。</translation>
    </message>
</context>
<context>
    <name>TessaronGui</name>
    <message>
        <source>Controllers</source>
        <translation>控制器</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>全景</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>日程</translation>
    </message>
    <message>
        <source>Override</source>
        <translation>覆盖</translation>
    </message>
</context>
<context>
    <name>TessaronProject</name>
    <message>
        <source>Failed to remove old cached data</source>
        <translation>无法删除旧的缓存数据</translation>
    </message>
    <message>
        <source>Location is locked</source>
        <translation>场所已锁定</translation>
    </message>
    <message>
        <source>This location is open in another instance of %1. Do you want to break the lock?</source>
        <translation>此场所已在另一个 %1 实例中打开。是否解除锁定？</translation>
    </message>
    <message>
        <source>Only break the lock if you are sure that the location is not in use. Otherwise, this could lead to corruption of the location if another application is editing it.</source>
        <translation>请仅在确定此场所未被使用时才解除锁定。否则，如果另一个应用程序正在编辑它，可能会导致场所损坏。</translation>
    </message>
    <message>
        <source>Break Lock</source>
        <translation>解除锁定</translation>
    </message>
    <message>
        <source>Saving location</source>
        <translation>正在保存场所</translation>
    </message>
    <message>
        <source>Saving archive...</source>
        <translation>正在保存存档...</translation>
    </message>
    <message>
        <source>The location could not be packed (%1).</source>
        <translation>无法打包场所（%1）。</translation>
    </message>
</context>
<context>
    <name>TimelineModel</name>
    <message>
        <source>Timeline %1</source>
        <translation>时间线 %1</translation>
    </message>
</context>
<context>
    <name>Trigger</name>
    <message>
        <source>Trigger %1</source>
        <translation>触发器 %1</translation>
    </message>
</context>
<context>
    <name>TypedDateEdit</name>
    <message>
        <source>&quot;%1&quot; is not a date.</source>
        <translation>“%1”不是日期。</translation>
    </message>
    <message>
        <source>%1 is before %2.</source>
        <translation>%1 早于 %2。</translation>
    </message>
    <message>
        <source>%1 is after %2.</source>
        <translation>%1 晚于 %2。</translation>
    </message>
</context>
<context>
    <name>TypedDateTimeEdit</name>
    <message>
        <source>&quot;%1&quot; is not a date and time.</source>
        <translation>“%1”不是日期和时间。</translation>
    </message>
    <message>
        <source>%1 is before %2.</source>
        <translation>%1 早于 %2。</translation>
    </message>
    <message>
        <source>%1 is after %2.</source>
        <translation>%1 晚于 %2。</translation>
    </message>
</context>
<context>
    <name>TypedTimeEdit</name>
    <message>
        <source>&quot;%1&quot; is not a time of day.</source>
        <translation>“%1”不是一天中的时间。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a length under a day.</source>
        <translation>“%1”不是不足一天的时长。</translation>
    </message>
    <message>
        <source>%1 is shorter than %2.</source>
        <translation>%1 短于 %2。</translation>
    </message>
    <message>
        <source>%1 is later than %2.</source>
        <translation>%1 晚于 %2。</translation>
    </message>
    <message>
        <source>%1 is earlier than %2.</source>
        <translation>%1 早于 %2。</translation>
    </message>
</context>
<context>
    <name>UndoDialog</name>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>New schedule: %1</source>
        <translation>新日程：%1</translation>
    </message>
    <message>
        <source>Schedule: %1</source>
        <translation>日程：%1</translation>
    </message>
    <message>
        <source>Are you sure you want to discard your changes?</source>
        <translation>确定要放弃更改吗？</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>放弃</translation>
    </message>
</context>
<context>
    <name>UndoToolTips</name>
    <message>
        <source>Undo %1</source>
        <translation>撤销 %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>重做 %1</translation>
    </message>
</context>
<context>
    <name>User</name>
    <message>
        <source>Admin</source>
        <translation>管理员</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>日程</translation>
    </message>
    <message>
        <source>Override</source>
        <translation>覆盖</translation>
    </message>
</context>
<context>
    <name>UserCommands</name>
    <message>
        <source>New User</source>
        <translation>新建用户</translation>
    </message>
    <message>
        <source>Delete Admin and Promote User</source>
        <translation>删除管理员并提升用户</translation>
    </message>
    <message>
        <source>Delete User</source>
        <translation>删除用户</translation>
    </message>
    <message>
        <source>Edit User</source>
        <translation>编辑用户</translation>
    </message>
</context>
<context>
    <name>UserModel</name>
    <message>
        <source>User</source>
        <translation>用户</translation>
    </message>
    <message>
        <source>Access Level</source>
        <translation>访问级别</translation>
    </message>
</context>
<context>
    <name>UserSettingsDialog</name>
    <message>
        <source>Change password</source>
        <translation>更改密码</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <source>New User</source>
        <translation>新建用户</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Edit User</source>
        <translation>编辑用户</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Access level</source>
        <translation>访问级别</translation>
    </message>
</context>
<context>
    <name>ValueOrTextWidget</name>
    <message>
        <source>Value</source>
        <translation>数值</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>Press tab for suggestions...</source>
        <translation>按 Tab 键获取建议...</translation>
    </message>
</context>
<context>
    <name>Vesk</name>
    <message>
        <source>Unnamed Folder</source>
        <translation>未命名文件夹</translation>
    </message>
    <message>
        <source>Media %1</source>
        <translation>媒体 %1</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>全景</translation>
    </message>
    <message>
        <source>User</source>
        <translation>用户</translation>
    </message>
    <message>
        <source>Composition</source>
        <translation>合成</translation>
    </message>
    <message>
        <source>Playlist %1</source>
        <translation>播放列表 %1</translation>
    </message>
</context>
<context>
    <name>Vesk::AbstractIssueTracker</name>
    <message>
        <source>Show Issues...</source>
        <translation>显示问题...</translation>
    </message>
    <message>
        <source>Open the list of outstanding issues</source>
        <translation>打开未解决问题的列表</translation>
    </message>
</context>
<context>
    <name>Vesk::IssueTracker</name>
    <message>
        <source>Source media not found</source>
        <translation>找不到源媒体</translation>
    </message>
    <message>
        <source>Not assigned to a panorama</source>
        <translation>未分配到全景</translation>
    </message>
    <message>
        <source>Cannot prepare &quot;%1&quot; for the controllers: %2</source>
        <translation>无法为控制器准备“%1”：%2</translation>
    </message>
    <message>
        <source>A schedule item has no duration.</source>
        <translation>日程项没有时长。</translation>
    </message>
    <message>
        <source>A schedule has invalid recurrence settings.</source>
        <translation>日程的重复设置无效。</translation>
    </message>
    <message>
        <source>A schedule item has no playlist set.</source>
        <translation>日程项未设置播放列表。</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>日程</translation>
    </message>
</context>
<context>
    <name>VeskMediaLibrary</name>
    <message>
        <source>Media</source>
        <translation>媒体</translation>
    </message>
    <message>
        <source>Select media to import</source>
        <translation>选择要导入的媒体</translation>
    </message>
    <message>
        <source>Select replacement media file</source>
        <translation>选择用于替换的媒体文件</translation>
    </message>
    <message>
        <source>Media files (%1)</source>
        <translation>媒体文件 (%1)</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>所有文件 (*.*)</translation>
    </message>
</context>
<context>
    <name>VeskOperations</name>
    <message>
        <source>There is insufficient capacity to add this media.</source>
        <translation>容量不足，无法添加此媒体。</translation>
    </message>
    <message>
        <source>The limit has been reached.</source>
        <translation>已达到上限。</translation>
    </message>
    <message>
        <source>You can only add %n more piece(s) of media in this location file.</source>
        <translation>此场所文件中只能再添加 %n 个媒体。</translation>
    </message>
    <message>
        <source>There is insufficient capacity to create these folders.</source>
        <translation>容量不足，无法创建这些文件夹。</translation>
    </message>
    <message>
        <source>You can only create %n more folder(s) in this location file.</source>
        <translation>此场所文件中只能再创建 %n 个文件夹。</translation>
    </message>
    <message>
        <source>There is insufficient capacity to create panorama.</source>
        <translation>容量不足，无法创建全景。</translation>
    </message>
    <message>
        <source>You can only create %n more panorama(s).</source>
        <translation>只能再创建 %n 个全景。</translation>
    </message>
    <message>
        <source>There is insufficient capacity to create these panorama content instances.</source>
        <translation>容量不足，无法创建这些全景内容实例。</translation>
    </message>
    <message>
        <source>You can only create %n more panorama content instance(s) in this location file.</source>
        <translation>此场所文件中只能再创建 %n 个全景内容实例。</translation>
    </message>
    <message>
        <source>There is insufficient capacity to create these playlists.</source>
        <translation>容量不足，无法创建这些播放列表。</translation>
    </message>
    <message>
        <source>You can only create %1 more playlists in this location file.</source>
        <translation>此场所文件中只能再创建 %1 个播放列表。</translation>
    </message>
    <message>
        <source>There is insufficient capacity to create user.</source>
        <translation>容量不足，无法创建用户。</translation>
    </message>
    <message>
        <source>You can only create %n more user(s).</source>
        <translation>只能再创建 %n 个用户。</translation>
    </message>
    <message>
        <source>There is insufficient capacity to import these projects.</source>
        <translation>容量不足，无法导入这些项目。</translation>
    </message>
    <message>
        <source>You can only create %n more projects(s).</source>
        <translation>只能再创建 %n 个项目。</translation>
    </message>
    <message>
        <source>Schedule limit reached. This schedule will not be created.</source>
        <translation>已达到日程数量上限。不会创建此日程。</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>新建文件夹</translation>
    </message>
    <message>
        <source>Failed to open the project file: %1</source>
        <translation>无法打开项目文件：%1</translation>
    </message>
    <message>
        <source>The project header is not valid: %1</source>
        <translation>项目文件头无效：%1</translation>
    </message>
    <message>
        <source>The project is too old to be used with %1, it must be saved in %2 2.5 or later</source>
        <translation>该项目版本过旧，无法在 %1 中使用，必须先用 %2 2.5 或更高版本保存</translation>
    </message>
    <message>
        <source>%1 project (*.%2)</source>
        <translation>%1 项目 (*.%2)</translation>
    </message>
    <message>
        <source>Other projects (*.%1 *.%2)</source>
        <translation>其他项目 (*.%1 *.%2)</translation>
    </message>
    <message>
        <source>Select a project to import</source>
        <translation>选择要导入的项目</translation>
    </message>
    <message>
        <source>Locate Project</source>
        <translation>定位项目</translation>
    </message>
    <message>
        <source>The project, %1, cannot be found. Do you want to locate it?</source>
        <translation>找不到项目 %1。是否定位该项目？</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Locate %1</source>
        <translation>定位 %1</translation>
    </message>
    <message>
        <source>The selected project doesn&apos;t match the expected project</source>
        <translation>所选项目与预期的项目不符</translation>
    </message>
    <message>
        <source>The usage tables of the location could not be built (%1). New media clips, panoramas, playlists and users cannot be numbered until the location is opened again.</source>
        <translation>无法建立场所的使用表（%1）。在重新打开场所之前，新的媒体剪辑、全景、播放列表和用户无法编号。</translation>
    </message>
    <message>
        <source>%1 on %2 was moved from %3, %4 to %5, %6.</source>
        <translation>%2 上的 %1 已从 %3, %4 移至 %5, %6。</translation>
    </message>
    <message>
        <source>It is larger than the panorama: its part outside the panorama stays black.</source>
        <translation>它大于全景：其位于全景之外的部分保持黑色。</translation>
    </message>
</context>
<context>
    <name>VeskPreferences</name>
    <message>
        <source>Start new programming when all data has been sent to the controllers</source>
        <translation>所有数据发送到控制器后启用新节目</translation>
    </message>
</context>
<context>
    <name>VeskPreferencesWidget</name>
    <message>
        <source>Preferences</source>
        <translation>首选项</translation>
    </message>
    <message>
        <source>Single click</source>
        <translation>单击</translation>
    </message>
    <message>
        <source>Double click</source>
        <translation>双击</translation>
    </message>
    <message>
        <source>Restore defaults</source>
        <translation>恢复默认设置</translation>
    </message>
    <message>
        <source>Restore accessible preferences to default settings?</source>
        <translation>将此处可设置的首选项恢复为默认设置？</translation>
    </message>
    <message>
        <source>This action can not be undone.</source>
        <translation>此操作无法撤销。</translation>
    </message>
    <message>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Number of backups to keep</source>
        <translation>保留的备份数量</translation>
    </message>
    <message>
        <source>Web server address</source>
        <translation>Web 服务器地址</translation>
    </message>
    <message>
        <source>Web server port</source>
        <translation>Web 服务器端口</translation>
    </message>
    <message>
        <source>Number of controllers
to sync simultaneously</source>
        <translation>同时同步的
控制器数量</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>日程</translation>
    </message>
    <message>
        <source>Week view start time</source>
        <translation>周视图起始时间</translation>
    </message>
    <message>
        <source>Schedule creation method</source>
        <translation>日程创建方式</translation>
    </message>
    <message>
        <source>Controller Sync</source>
        <translation>控制器同步</translation>
    </message>
    <message>
        <source>Start new programming at specified time</source>
        <translation>在指定时间启动新节目</translation>
    </message>
    <message>
        <source>Time to start new programming</source>
        <translation>启动新节目的时间</translation>
    </message>
    <message>
        <source>The web server address &quot;%1&quot; is not used.</source>
        <translation>未采用 Web 服务器地址“%1”。</translation>
    </message>
    <message>
        <source>Web server address: enter a host name (letters, digits, inner hyphens and dots), an IPv4 address such as 192.168.1.20, an IPv6 address in brackets, or nothing.</source>
        <translation>Web 服务器地址：请输入主机名（字母、数字、中间的连字符和点）、IPv4 地址（如 192.168.1.20）、方括号中的 IPv6 地址，或留空。</translation>
    </message>
</context>
<context>
    <name>VideoTranscode</name>
    <message>
        <source>ffmpeg not found</source>
        <translation>未找到 ffmpeg</translation>
    </message>
    <message>
        <source>ffmpeg did not start</source>
        <translation>ffmpeg 未能启动</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>已中断</translation>
    </message>
    <message>
        <source>ffmpeg crashed</source>
        <translation>ffmpeg 崩溃</translation>
    </message>
    <message>
        <source>ffmpeg exited with %1</source>
        <translation>ffmpeg 以代码 %1 退出</translation>
    </message>
    <message>
        <source>ffmpeg wrote no file</source>
        <translation>ffmpeg 未写出文件</translation>
    </message>
    <message>
        <source>ffmpeg encoded no frame</source>
        <translation>ffmpeg 未编码任何帧</translation>
    </message>
</context>
<context>
    <name>WorkingFolder</name>
    <message>
        <source>Unable to create working folder - error %1 (%2)</source>
        <translation>无法创建工作文件夹 - 错误 %1（%2）</translation>
    </message>
    <message>
        <source>Failed to lock the working folder - error %1</source>
        <translation>无法锁定工作文件夹 - 错误 %1</translation>
    </message>
    <message>
        <source>The lock couldn&apos;t be broken.</source>
        <translation>无法解除锁定。</translation>
    </message>
    <message>
        <source>File doesn&apos;t exist</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <source>Error %1 (%2)</source>
        <translation>错误 %1（%2）</translation>
    </message>
    <message>
        <source>The file is damaged.</source>
        <translation>文件已损坏。</translation>
    </message>
    <message>
        <source>The file is damaged (%1).</source>
        <translation>文件已损坏（%1）。</translation>
    </message>
    <message>
        <source>Failed to save file. If it already exists, it might not be writable.</source>
        <translation>保存文件失败。如果文件已存在，它可能不可写。</translation>
    </message>
    <message>
        <source>Another instance broke the lock and has taken the file over.</source>
        <translation>另一个实例解除了锁定并接管了该文件。</translation>
    </message>
</context>
<context>
    <name>XFade Path</name>
    <message>
        <source>Default</source>
        <translation>Default</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
    <message>
        <source>Linear</source>
        <translation>Linear</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
    <message>
        <source>End</source>
        <translation>End</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
    <message>
        <source>Braked</source>
        <translation>Braked</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
    <message>
        <source>Accelerated</source>
        <translation>Accelerated</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
    <message>
        <source>Damped</source>
        <translation>Damped</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
    <message>
        <source>Overshoot</source>
        <translation>Overshoot</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
    <message>
        <source>Col At Start</source>
        <translation>Col At Start</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
    <message>
        <source>Col At End</source>
        <translation>Col At End</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
    <message>
        <source>Int At Start</source>
        <translation>Int At Start</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
    <message>
        <source>Int At End</source>
        <translation>Int At End</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
    <message>
        <source>Colour First</source>
        <translation>Colour First</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
    <message>
        <source>Intensity First</source>
        <translation>Intensity First</translation>
        <extra-untranslated>Named once at start, before any translation is installed.</extra-untranslated>
    </message>
</context>
</TS>
