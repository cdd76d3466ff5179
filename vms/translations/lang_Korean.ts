<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR" sourcelanguage="zh_CN">
    <context>
        <name>AboutInfo</name>
        <message>
            <source>关于软件</source>
            <translation>프로그램 정보</translation>
        </message>
        <message>
            <source>Ctrl+S</source>
            <translation>Ctrl+S</translation>
            <extra-verbatim>a key sequence</extra-verbatim>
        </message>
        <message>
            <source>版本：</source>
            <translation>버전: </translation>
        </message>
        <message>
            <source>开源软件许可证</source>
            <translation>오픈 소스 소프트웨어 라이선스</translation>
        </message>
        <message>
            <source>检查更新</source>
            <translation>업데이트 확인</translation>
        </message>
        <message>
            <source>全屏</source>
            <translation>전체 화면</translation>
        </message>
        <message>
            <source>退出全屏</source>
            <translation>전체 화면 종료</translation>
        </message>
    </context>
    <context>
        <name>AccountInfo</name>
        <message>
            <source>账号管理</source>
            <translation>계정 관리</translation>
        </message>
        <message>
            <source>添加</source>
            <translation>추가</translation>
        </message>
        <message>
            <source>删除</source>
            <translation>삭제</translation>
        </message>
        <message>
            <source>user</source>
            <translation>사용자</translation>
        </message>
        <message>
            <source>删除失败，配置文件无法写入!</source>
            <translation>삭제 실패: 설정 파일을 쓸 수 없습니다!</translation>
        </message>
    </context>
    <context>
        <name>AdminSet</name>
        <message>
            <source>设置账户密码</source>
            <translation>계정 비밀번호 설정</translation>
        </message>
        <message>
            <source>账号</source>
            <translation>계정</translation>
        </message>
        <message>
            <source>当前密码</source>
            <translation>현재 비밀번호</translation>
        </message>
        <message>
            <source>密码</source>
            <translation>비밀번호</translation>
        </message>
        <message>
            <source>确认密码</source>
            <translation>비밀번호 확인</translation>
        </message>
        <message>
            <source>修改</source>
            <translation>수정</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>취소</translation>
        </message>
        <message>
            <source>两次输入密码不一致!</source>
            <translation>두 번 입력한 비밀번호가 일치하지 않습니다!</translation>
        </message>
        <message>
            <source>密码不能为空!</source>
            <translation>비밀번호는 비워 둘 수 없습니다!</translation>
        </message>
        <message>
            <source>当前密码错误!</source>
            <translation>현재 비밀번호가 틀렸습니다!</translation>
        </message>
        <message>
            <source>保存失败!</source>
            <translation>저장에 실패했습니다!</translation>
        </message>
    </context>
    <context>
        <name>ApplicationTrayController</name>
        <message>
            <source>最小化到托盘</source>
            <translation>트레이로 최소화</translation>
        </message>
        <message>
            <source>关闭Velkor</source>
            <translation>Velkor 닫기</translation>
        </message>
        <message>
            <source>不再提醒</source>
            <translation>다시 알리지 않음</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>확인</translation>
        </message>
    </context>
    <context>
        <name>BaseFunc</name>
        <message>
            <source>基本功能</source>
            <translation>일반</translation>
        </message>
        <message>
            <source>状态指示灯</source>
            <translation>상태 표시등</translation>
        </message>
        <message>
            <source>巡检模式开关</source>
            <translation>순찰 모드 스위치</translation>
        </message>
        <message>
            <source>巡检模式间隔时间</source>
            <translation>순찰 모드 간격</translation>
        </message>
    </context>
    <context>
        <name>CalendarTable</name>
        <message>
            <source>一,二,三,四,五,六,日</source>
            <translation>월,화,수,목,금,토,일</translation>
        </message>
    </context>
    <context>
        <name>CalendarWidget</name>
        <message>
            <source>年 </source>
            <translation>년 </translation>
        </message>
        <message>
            <source>月</source>
            <translation>월</translation>
        </message>
    </context>
    <context>
        <name>CameraDevice</name>
        <message>
            <source>录制成功</source>
            <translation>녹화 성공</translation>
        </message>
        <message>
            <source>录制失败</source>
            <translation>녹화 실패</translation>
        </message>
        <message>
            <source>抓拍成功</source>
            <translation>캡처 성공</translation>
        </message>
        <message>
            <source>抓拍失败</source>
            <translation>캡처 실패</translation>
        </message>
        <message>
            <source>视频已保存在%1</source>
            <translation>영상 저장 위치: %1</translation>
        </message>
        <message>
            <source>图片已保存在%1</source>
            <translation>사진 저장 위치: %1</translation>
        </message>
    </context>
    <context>
        <name>CameraItem</name>
        <message>
            <source>离线</source>
            <translation>오프라인</translation>
        </message>
        <message>
            <source>在线</source>
            <translation>온라인</translation>
        </message>
        <message>
            <source>密码错误</source>
            <translation>비밀번호 오류</translation>
        </message>
        <message>
            <source>已离线</source>
            <translation>오프라인됨</translation>
        </message>
        <message>
            <source>端口错误</source>
            <translation>포트 번호 오류</translation>
        </message>
        <message>
            <source>未知命令</source>
            <translation>알 수 없는 명령</translation>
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
            <translation>장치 모델</translation>
        </message>
        <message>
            <source>IP地址</source>
            <translation>IP 주소</translation>
        </message>
        <message>
            <source>端口号</source>
            <translation>포트 번호</translation>
        </message>
        <message>
            <source>序列号</source>
            <translation>일련번호</translation>
        </message>
    </context>
    <context>
        <name>CameraStorage</name>
        <message>
            <source> 系统信息</source>
            <translation> 시스템 정보</translation>
        </message>
        <message>
            <source> 相机设置</source>
            <translation> 카메라 설정</translation>
        </message>
        <message>
            <source>         基本功能</source>
            <translation>         일반</translation>
        </message>
        <message>
            <source>         移动侦测</source>
            <translation>         동작 감지</translation>
        </message>
        <message>
            <source>         包裹检测</source>
            <translation>         택배 감지</translation>
        </message>
        <message>
            <source>         声光报警</source>
            <translation>         소리·빛 경보</translation>
        </message>
        <message>
            <source>         报警设置</source>
            <translation>         경보 설정</translation>
        </message>
        <message>
            <source>         码流设置</source>
            <translation>         스트림</translation>
        </message>
        <message>
            <source> 存储管理</source>
            <translation> 저장소</translation>
        </message>
        <message>
            <source>相机设置</source>
            <translation>카메라 설정</translation>
        </message>
        <message>
            <source>NVR设置</source>
            <translation>NVR 설정</translation>
        </message>
        <message>
            <source>存储管理</source>
            <translation>저장소</translation>
        </message>
        <message>
            <source>可用</source>
            <translation>사용 가능</translation>
        </message>
        <message>
            <source>总容量：</source>
            <translation>총 용량:</translation>
        </message>
        <message>
            <source>格式化</source>
            <translation>포맷</translation>
        </message>
        <message>
            <source>格式化中...</source>
            <translation>포맷 중...</translation>
        </message>
        <message>
            <source>格式化失败</source>
            <translation>포맷 실패</translation>
        </message>
        <message>
            <source>录像设置</source>
            <translation>녹화 설정</translation>
        </message>
        <message>
            <source>开启</source>
            <translation>사용</translation>
        </message>
        <message>
            <source>录像模式</source>
            <translation>녹화 모드</translation>
        </message>
        <message>
            <source>事件录像</source>
            <translation>이벤트 녹화</translation>
        </message>
        <message>
            <source>全天录像</source>
            <translation>종일 녹화</translation>
        </message>
    </context>
    <context>
        <name>ClientSet</name>
        <message>
            <source>客户端设置</source>
            <translation>클라이언트 설정</translation>
        </message>
        <message>
            <source>   通用设置</source>
            <translation>   일반 설정</translation>
        </message>
        <message>
            <source>   关于软件</source>
            <translation>   프로그램 정보</translation>
        </message>
        <message>
            <source>   声音设置</source>
            <translation>   소리 설정</translation>
        </message>
        <message>
            <source>退出登录</source>
            <translation>로그아웃</translation>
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
            <translation>일반 설정</translation>
        </message>
        <message>
            <source>开机自动启动</source>
            <translation>시작 시 자동 실행</translation>
        </message>
        <message>
            <source>自动更新</source>
            <translation>자동 업데이트</translation>
        </message>
        <message>
            <source>预览轮巡时间</source>
            <translation>미리보기 순환 시간</translation>
        </message>
        <message>
            <source>语言（重启后生效）</source>
            <translation>언어 (재시작 후 적용)</translation>
        </message>
        <message>
            <source>重启</source>
            <translation>재시작</translation>
        </message>
        <message>
            <source>下载录像到</source>
            <translation>기기 영상 다운로드 위치</translation>
        </message>
        <message>
            <source>保存图片到</source>
            <translation>사진 저장 위치</translation>
        </message>
        <message>
            <source>保存录制视频路径</source>
            <translation>클라이언트 녹화 영상 저장 위치</translation>
        </message>
        <message>
            <source>浏览</source>
            <translation>찾아보기</translation>
        </message>
        <message>
            <source>调试日志(启用后可用于排查问题，正常使用请保持关闭状态)</source>
            <translation>디버그 로그 (문제 해결용이며, 평소에는 꺼 두십시오)</translation>
        </message>
        <message>
            <source>30分钟无操作自动停止&apos;我的设备&apos;的播放</source>
            <translation>30분 동안 조작이 없으면 &apos;내 기기&apos; 재생 자동 중지</translation>
        </message>
        <message>
            <source>上传日志</source>
            <translation>로그 업로드</translation>
        </message>
        <message>
            <source>消息提示</source>
            <translation>알림</translation>
        </message>
        <message>
            <source> 清理缓存 </source>
            <translation> 캐시 지우기 </translation>
        </message>
        <message>
            <source>关闭主面板</source>
            <translation>메인 패널 닫기</translation>
        </message>
        <message>
            <source>最小化到系统托盘</source>
            <translation>트레이로 최소화</translation>
        </message>
        <message>
            <source>关闭Velkor</source>
            <translation>Velkor 닫기</translation>
        </message>
        <message>
            <source>用户手册下载</source>
            <translation>사용자 설명서</translation>
        </message>
        <message>
            <source>日志正在上传</source>
            <translation>로그 업로드 중</translation>
        </message>
        <message>
            <source>上传结束后会提示结果</source>
            <translation>업로드가 끝나면 결과를 알려 드립니다</translation>
        </message>
        <message>
            <source>日志上传成功</source>
            <translation>로그 업로드 완료</translation>
        </message>
        <message>
            <source>日志已上传至云端</source>
            <translation>로그가 클라우드에 업로드되었습니다</translation>
        </message>
        <message>
            <source>日志上传失败</source>
            <translation>로그 업로드 실패</translation>
        </message>
        <message>
            <source>请检查网络后重试，日志已保留在本地</source>
            <translation>네트워크를 확인한 후 다시 시도하세요. 로그는 이 컴퓨터에 남아 있습니다</translation>
        </message>
        <message>
            <source>缓存已清理</source>
            <translation>캐시 정리 완료</translation>
        </message>
        <message>
            <source>日志和报警缓存文件已删除</source>
            <translation>로그와 알람 캐시 파일을 삭제했습니다</translation>
        </message>
        <message>
            <source>缓存未能全部清理</source>
            <translation>캐시를 모두 정리하지 못함</translation>
        </message>
        <message>
            <source>部分文件无法删除，详情见日志</source>
            <translation>일부 파일을 삭제하지 못했습니다. 자세한 내용은 로그를 확인하세요</translation>
        </message>
    </context>
    <context>
        <name>CustomCombo</name>
        <message>
            <source>切换账号</source>
            <translation>계정 전환</translation>
        </message>
        <message>
            <source>退出登录</source>
            <translation>로그아웃</translation>
        </message>
    </context>
    <context>
        <name>CustomMessageDialog</name>
        <message>
            <source>网络不可达</source>
            <translation>네트워크에 연결할 수 없습니다</translation>
        </message>
        <message>
            <source>密码错误</source>
            <translation>비밀번호가 틀렸습니다</translation>
        </message>
        <message>
            <source>用户不存在</source>
            <translation>사용자가 존재하지 않습니다</translation>
        </message>
        <message>
            <source>未知错误</source>
            <translation>알 수 없는 오류</translation>
        </message>
        <message>
            <source>连接失败</source>
            <translation>연결 실패</translation>
        </message>
        <message>
            <source>设备不支持</source>
            <translation>지원되지 않는 장치</translation>
        </message>
        <message>
            <source>设备已添加</source>
            <translation>이미 추가된 장치입니다</translation>
        </message>
        <message>
            <source>网络搜索中</source>
            <translation>네트워크 검색 중</translation>
        </message>
        <message>
            <source>确认要格式化吗？</source>
            <translation>포맷하시겠습니까?</translation>
        </message>
        <message>
            <source>确认重启设备吗？</source>
            <translation>장치를 재시작하시겠습니까?</translation>
        </message>
        <message>
            <source>确认删除设备吗？</source>
            <translation>장치를 삭제하시겠습니까?</translation>
        </message>
        <message>
            <source>确认要格式化磁盘吗？</source>
            <translation>디스크를 포맷하시겠습니까?</translation>
        </message>
        <message>
            <source>当前相机正在下载!</source>
            <translation>이 카메라는 다운로드 중입니다!</translation>
        </message>
        <message>
            <source>账号错误</source>
            <translation>계정 오류</translation>
        </message>
        <message>
            <source>确认要修改密码吗?</source>
            <translation>비밀번호를 변경하시겠습니까?</translation>
        </message>
        <message>
            <source>正在下载中，此时无法进行操作</source>
            <translation>다운로드 중에는 이 작업을 할 수 없습니다</translation>
        </message>
        <message>
            <source>云设备只支持一个窗口预览</source>
            <translation>클라우드 장치는 한 창에서만 미리 볼 수 있습니다</translation>
        </message>
        <message>
            <source>云设备只支持一个窗口回放</source>
            <translation>클라우드 장치는 한 창에서만 재생할 수 있습니다</translation>
        </message>
        <message>
            <source>没有操作30分钟后自动关闭</source>
            <translation>30분 동안 조작이 없으면 자동으로 닫힙니다</translation>
        </message>
        <message>
            <source>当前操作暂无权限</source>
            <translation>이 작업에 대한 권한이 없습니다</translation>
        </message>
        <message>
            <source>当前设备无回放权限</source>
            <translation>이 장치에 대한 재생 권한이 없습니다</translation>
        </message>
        <message>
            <source>是否删除预置点？</source>
            <translation>프리셋을 삭제하시겠습니까?</translation>
        </message>
        <message>
            <source>删除预置点失败</source>
            <translation>프리셋 삭제 실패</translation>
        </message>
        <message>
            <source>添加预置点失败</source>
            <translation>프리셋 추가 실패</translation>
        </message>
        <message>
            <source>请先设置预置点</source>
            <translation>먼저 프리셋을 설정하십시오</translation>
        </message>
        <message>
            <source>预置点个数已满</source>
            <translation>프리셋 개수가 최대입니다</translation>
        </message>
        <message>
            <source>当前已是最新版本</source>
            <translation>최신 버전입니다</translation>
        </message>
        <message>
            <source>即将跳转到外部浏览器</source>
            <translation>외부 브라우저로 이동합니다</translation>
        </message>
        <message>
            <source>清理临时缓存文件</source>
            <translation>임시 캐시 파일을 지우시겠습니까?</translation>
        </message>
        <message>
            <source>下载失败</source>
            <translation>다운로드 실패</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>확인</translation>
        </message>
        <message>
            <source>确认</source>
            <translation>확인</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>취소</translation>
        </message>
        <message>
            <source>无法写入所选文件夹，请选择其他文件夹</source>
            <translation>선택한 폴더에 쓸 수 없습니다. 다른 폴더를 선택하십시오.</translation>
        </message>
    </context>
    <context>
        <name>CustomTip</name>
        <message>
            <source>录制成功</source>
            <translation>녹화 완료</translation>
        </message>
        <message>
            <source>已保存至本地文件/下载/NVR视频</source>
            <translation>로컬 폴더 다운로드/NVR 영상에 저장되었습니다</translation>
        </message>
        <message>
            <source>我知道了  5s</source>
            <translation>확인  5s</translation>
        </message>
        <message>
            <source>我知道了</source>
            <translation>확인</translation>
        </message>
        <message>
            <source>我知道了 %1s</source>
            <translation>확인 %1s</translation>
        </message>
        <message>
            <source>点击查看</source>
            <translation>클릭하여 보기</translation>
        </message>
    </context>
    <context>
        <name>DeviceAdd</name>
        <message>
            <source>添加设备</source>
            <translation>장치 추가</translation>
        </message>
        <message>
            <source>在线搜索</source>
            <translation>LAN에서 장치 검색</translation>
        </message>
        <message>
            <source>iP地址/端口号</source>
            <translation>IP 주소 &amp;&amp; 포트 번호</translation>
        </message>
        <message>
            <source>相机扫码</source>
            <translation>QR 코드 스캔</translation>
        </message>
    </context>
    <context>
        <name>DeviceTree</name>
        <message>
            <source>设备</source>
            <translation>장치</translation>
        </message>
        <message>
            <source>搜索</source>
            <translation>검색</translation>
        </message>
    </context>
    <context>
        <name>DiskStorage</name>
        <message>
            <source>硬盘存储</source>
            <translation>하드 디스크 저장소</translation>
        </message>
        <message>
            <source>可用</source>
            <translation>사용 가능</translation>
        </message>
        <message>
            <source>总容量:</source>
            <translation>총 용량:</translation>
        </message>
        <message>
            <source>格式化硬盘</source>
            <translation>하드 디스크 포맷</translation>
        </message>
        <message>
            <source>格式化中...</source>
            <translation>포맷 중...</translation>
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
            <translation>절전 시간</translation>
        </message>
    </context>
    <context>
        <name>DownloadVideo</name>
        <message>
            <source>下载中</source>
            <translation>다운로드 중</translation>
        </message>
        <message>
            <source>已完成</source>
            <translation>완료됨</translation>
        </message>
        <message>
            <source>已中断</source>
            <translation>중단됨</translation>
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
            <translation>펌웨어 업그레이드</translation>
        </message>
        <message>
            <source>请使用正确的固件</source>
            <translation>올바른 펌웨어를 사용하세요</translation>
        </message>
        <message>
            <source>固件升级中,请稍后查看升级结果</source>
            <translation>펌웨어 업그레이드 중입니다. 나중에 결과를 확인하세요</translation>
        </message>
        <message>
            <source>请选择固件</source>
            <translation>펌웨어를 선택하세요</translation>
        </message>
        <message>
            <source>固件发送成功</source>
            <translation>펌웨어 전송 성공</translation>
        </message>
        <message>
            <source>更新失败,请检查更新包</source>
            <translation>업데이트 실패, 업데이트 패키지를 확인하세요</translation>
        </message>
        <message>
            <source>打开文件失败</source>
            <translation>파일 열기 실패</translation>
        </message>
        <message>
            <source>如果关闭窗口,更新将中断</source>
            <translation>창을 닫으면 업데이트가 중단됩니다</translation>
        </message>
        <message>
            <source>浏览</source>
            <translation>찾아보기</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>취소</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>확인</translation>
        </message>
    </context>
    <context>
        <name>FormatWidget</name>
        <message>
            <source>确认要格式化吗？</source>
            <translation>포맷하시겠습니까?</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>확인</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>취소</translation>
        </message>
    </context>
    <context>
        <name>IOTLogin</name>
        <message>
            <source>Velkor 账号登录</source>
            <translation>Velkor 계정 로그인</translation>
        </message>
        <message>
            <source>国家</source>
            <translation>국가</translation>
        </message>
        <message>
            <source>账号</source>
            <translation>계정</translation>
        </message>
        <message>
            <source>密码</source>
            <translation>비밀번호</translation>
        </message>
        <message>
            <source>请输入账号</source>
            <translation>계정을 입력하십시오</translation>
        </message>
        <message>
            <source>请输入密码</source>
            <translation>비밀번호를 입력하십시오</translation>
        </message>
        <message>
            <source>登录</source>
            <translation>로그인</translation>
        </message>
        <message>
            <source>登录中</source>
            <translation>로그인 중</translation>
        </message>
        <message>
            <source>登录成功</source>
            <translation>로그인 성공</translation>
        </message>
        <message>
            <source>自动登录</source>
            <translation>자동 로그인</translation>
        </message>
        <message>
            <source>二维码已失效</source>
            <translation>QR 코드가 만료되었습니다</translation>
        </message>
        <message>
            <source>点击刷新</source>
            <translation>클릭하여 새로 고침</translation>
        </message>
        <message>
            <source>请使用Velkor APP扫码登录</source>
            <translation>Velkor 앱으로 스캔하여 로그인하십시오</translation>
        </message>
        <message>
            <source>账号不能为空</source>
            <translation>계정을 입력하십시오</translation>
        </message>
        <message>
            <source>密码不能为空</source>
            <translation>비밀번호를 입력하십시오</translation>
        </message>
        <message>
            <source>登录失败</source>
            <translation>로그인 실패</translation>
        </message>
        <message>
            <source>账号或密码有误</source>
            <translation>계정 또는 비밀번호가 틀렸습니다</translation>
        </message>
        <message>
            <source>登录失效</source>
            <translation>로그인이 만료되었습니다</translation>
        </message>
        <message>
            <source>登录信息已过期，请重新登录!</source>
            <translation>로그인 정보가 만료되었습니다. 다시 로그인하십시오!</translation>
        </message>
        <message>
            <source>密码错误</source>
            <translation>비밀번호가 틀렸습니다</translation>
        </message>
    </context>
    <context>
        <name>IOTNvrItem</name>
        <message>
            <source>离线</source>
            <translation>오프라인</translation>
        </message>
        <message>
            <source>在线</source>
            <translation>온라인</translation>
        </message>
        <message>
            <source>低功耗休眠</source>
            <translation>저전력 절전</translation>
        </message>
        <message>
            <source>连接中...</source>
            <translation>연결 중...</translation>
        </message>
        <message>
            <source>密码错误</source>
            <translation>비밀번호 오류</translation>
        </message>
        <message>
            <source>已离线</source>
            <translation>오프라인됨</translation>
        </message>
        <message>
            <source>端口错误</source>
            <translation>포트 번호 오류</translation>
        </message>
        <message>
            <source>未知命令</source>
            <translation>알 수 없는 명령</translation>
        </message>
    </context>
    <context>
        <name>IotFallCombo</name>
        <message>
            <source>账号或密码有误</source>
            <translation>계정 또는 비밀번호가 틀렸습니다</translation>
        </message>
    </context>
    <context>
        <name>IotItem</name>
        <message>
            <source>离线</source>
            <translation>오프라인</translation>
        </message>
        <message>
            <source>在线</source>
            <translation>온라인</translation>
        </message>
        <message>
            <source>低功耗休眠</source>
            <translation>저전력 절전</translation>
        </message>
        <message>
            <source>连接中...</source>
            <translation>연결 중...</translation>
        </message>
        <message>
            <source>预览</source>
            <translation>라이브</translation>
        </message>
        <message>
            <source>回放</source>
            <translation>재생</translation>
        </message>
        <message>
            <source>未知命令</source>
            <translation>알 수 없는 명령</translation>
        </message>
    </context>
    <context>
        <name>IotSuccessCombo</name>
        <message>
            <source>账号绑定成功</source>
            <translation>계정 연결 완료</translation>
        </message>
    </context>
    <context>
        <name>IpPortSearchPage</name>
        <message>
            <source>添加</source>
            <translation>추가</translation>
        </message>
        <message>
            <source>端口号</source>
            <translation>포트 번호</translation>
        </message>
    </context>
    <context>
        <name>LoginPage</name>
        <message>
            <source>客户端登录</source>
            <translation>클라이언트 로그인</translation>
        </message>
        <message>
            <source>首次登录，请创建您的登录密码</source>
            <translation>첫 로그인입니다. 로그인 비밀번호를 만드세요</translation>
        </message>
        <message>
            <source>账号</source>
            <translation>계정</translation>
        </message>
        <message>
            <source>密码</source>
            <translation>비밀번호</translation>
        </message>
        <message>
            <source>自动登录</source>
            <translation>자동 로그인</translation>
        </message>
        <message>
            <source>记住密码</source>
            <translation>비밀번호 저장</translation>
        </message>
        <message>
            <source>登录</source>
            <translation>로그인</translation>
        </message>
        <message>
            <source>确认</source>
            <translation>확인</translation>
        </message>
        <message>
            <source>请创建密码</source>
            <translation>비밀번호를 만드세요</translation>
        </message>
        <message>
            <source>请输入密码</source>
            <translation>비밀번호를 입력하세요</translation>
        </message>
        <message>
            <source>欢迎登录</source>
            <translation>로그인 환영합니다</translation>
        </message>
    </context>
    <context>
        <name>MainVms</name>
        <message>
            <source>预览</source>
            <translation>미리보기</translation>
        </message>
        <message>
            <source>回放</source>
            <translation>재생</translation>
        </message>
        <message>
            <source>商城</source>
            <translation>쇼핑몰</translation>
        </message>
        <message>
            <source>报警消息</source>
            <translation>알람 메시지</translation>
        </message>
        <message>
            <source>设置</source>
            <translation>설정</translation>
        </message>
        <message>
            <source>账号或密码有误</source>
            <translation>계정 또는 비밀번호가 틀렸습니다</translation>
        </message>
    </context>
    <context>
        <name>MotionDectect</name>
        <message>
            <source>移动侦测</source>
            <translation>동작 감지</translation>
        </message>
        <message>
            <source>移动侦测灵敏度</source>
            <translation>감도</translation>
        </message>
        <message>
            <source>关</source>
            <translation>끄기</translation>
        </message>
        <message>
            <source>低</source>
            <translation>낮음</translation>
        </message>
        <message>
            <source>中</source>
            <translation>중간</translation>
        </message>
        <message>
            <source>高</source>
            <translation>높음</translation>
        </message>
        <message>
            <source>移动侦测区域设置</source>
            <translation>영역</translation>
        </message>
        <message>
            <source>设置</source>
            <translation>설정</translation>
        </message>
        <message>
            <source>布防时间</source>
            <translation>경계 일정</translation>
        </message>
        <message>
            <source>人形过滤</source>
            <translation>사람 감지</translation>
        </message>
        <message>
            <source>检测目标</source>
            <translation>감지 대상</translation>
        </message>
        <message>
            <source>联动触发</source>
            <translation>연동</translation>
        </message>
        <message>
            <source>机动车</source>
            <translation>차량</translation>
        </message>
        <message>
            <source>非机动车</source>
            <translation>비동력 차량</translation>
        </message>
        <message>
            <source>人形</source>
            <translation>사람</translation>
        </message>
        <message>
            <source>录像</source>
            <translation>녹화</translation>
        </message>
        <message>
            <source>消息上报</source>
            <translation>메시지 보고</translation>
        </message>
    </context>
    <context>
        <name>MqttPlayWindow</name>
        <message>
            <source>返回回放</source>
            <translation>재생으로 돌아가기</translation>
        </message>
        <message>
            <source>扬声器</source>
            <translation>스피커</translation>
        </message>
        <message>
            <source>全屏</source>
            <translation>전체 화면</translation>
        </message>
        <message>
            <source>退出全屏</source>
            <translation>전체 화면 종료</translation>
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
            <translation> 시스템 정보</translation>
        </message>
        <message>
            <source> 网络管理</source>
            <translation> 네트워크 관리</translation>
        </message>
        <message>
            <source>       硬盘存储</source>
            <translation>    하드 디스크</translation>
        </message>
        <message>
            <source>       存储设置</source>
            <translation>    저장 설정</translation>
        </message>
        <message>
            <source> 系统重置</source>
            <translation> 시스템 초기화</translation>
        </message>
        <message>
            <source> 存储管理</source>
            <translation> 저장소</translation>
        </message>
        <message>
            <source>未检测到硬盘</source>
            <translation>하드 디스크가 없습니다</translation>
        </message>
        <message>
            <source>格式化失败</source>
            <translation>포맷 실패</translation>
        </message>
    </context>
    <context>
        <name>NetManage</name>
        <message>
            <source>网络管理</source>
            <translation>네트워크 관리</translation>
        </message>
        <message>
            <source>连接方式</source>
            <translation>연결 방식</translation>
        </message>
        <message>
            <source>子网掩码</source>
            <translation>서브넷 마스크</translation>
        </message>
        <message>
            <source>网关地址</source>
            <translation>기본 게이트웨이</translation>
        </message>
        <message>
            <source>保存</source>
            <translation>저장</translation>
        </message>
        <message>
            <source>更新</source>
            <translation>새로 고침</translation>
        </message>
        <message>
            <source>IP地址无效</source>
            <translation>잘못된 IP 주소</translation>
        </message>
        <message>
            <source>子网掩码无效</source>
            <translation>잘못된 서브넷 마스크</translation>
        </message>
        <message>
            <source>网关地址无效</source>
            <translation>잘못된 게이트웨이</translation>
        </message>
        <message>
            <source>DNS服务器地址无效</source>
            <translation>잘못된 DNS 서버 주소</translation>
        </message>
        <message>
            <source>IP协议类型</source>
            <translation>IP 프로토콜</translation>
        </message>
        <message>
            <source>IP地址</source>
            <translation>IP 주소</translation>
        </message>
        <message>
            <source>首选DNS服务器</source>
            <translation>기본 DNS 서버</translation>
        </message>
        <message>
            <source>备选DNS服务器</source>
            <translation>보조 DNS 서버</translation>
        </message>
        <message>
            <source>动态IP</source>
            <translation>동적 IP</translation>
        </message>
        <message>
            <source>静态IP</source>
            <translation>정적 IP</translation>
        </message>
        <message>
            <source>(可选)</source>
            <translation>(선택)</translation>
        </message>
    </context>
    <context>
        <name>NvrDeviceLogin</name>
        <message>
            <source>请输入NVR账户密码</source>
            <translation>NVR 계정과 비밀번호를 입력하십시오</translation>
        </message>
        <message>
            <source>请输入设备访问密码</source>
            <translation>장치 접근 비밀번호를 입력하십시오</translation>
        </message>
        <message>
            <source>账号</source>
            <translation>계정</translation>
        </message>
        <message>
            <source>密码</source>
            <translation>비밀번호</translation>
        </message>
        <message>
            <source>请输入账号</source>
            <translation>계정을 입력하십시오</translation>
        </message>
        <message>
            <source>请输入密码</source>
            <translation>비밀번호를 입력하십시오</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>확인</translation>
        </message>
    </context>
    <context>
        <name>NvrItem</name>
        <message>
            <source>在线</source>
            <translation>온라인</translation>
        </message>
        <message>
            <source>离线</source>
            <translation>오프라인</translation>
        </message>
    </context>
    <context>
        <name>NvrSystemInfo</name>
        <message>
            <source>系统信息</source>
            <translation>시스템 정보</translation>
        </message>
        <message>
            <source>设备型号：</source>
            <translation>장치 모델:</translation>
        </message>
        <message>
            <source>通道数：</source>
            <translation>채널 수:</translation>
        </message>
        <message>
            <source>设备序列号：</source>
            <translation>장치 일련번호:</translation>
        </message>
        <message>
            <source>设备服务号：</source>
            <translation>장치 서비스 번호:</translation>
        </message>
        <message>
            <source>系统版本号：</source>
            <translation>시스템 버전:</translation>
        </message>
        <message>
            <source>系统更新</source>
            <translation>시스템 업그레이드</translation>
        </message>
        <message>
            <source>检查更新</source>
            <translation>업그레이드 확인</translation>
        </message>
        <message>
            <source>更新系统</source>
            <translation>업그레이드</translation>
        </message>
        <message>
            <source>重启设备</source>
            <translation>재부팅</translation>
        </message>
        <message>
            <source>删除设备</source>
            <translation>삭제</translation>
        </message>
    </context>
    <context>
        <name>OnVif</name>
        <message>
            <source>IP地址</source>
            <translation>IP 주소</translation>
        </message>
    </context>
    <context>
        <name>OnVifChildWgt</name>
        <message>
            <source>修改密码</source>
            <translation>비밀번호 변경</translation>
        </message>
        <message>
            <source>密码必须经过修改之后才能开启onvif设置</source>
            <translation>ONVIF를 사용하려면 비밀번호를 변경해야 합니다</translation>
        </message>
        <message>
            <source>密码</source>
            <translation>비밀번호</translation>
        </message>
        <message>
            <source>请输入密码</source>
            <translation>비밀번호를 입력하세요</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>취소</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>확인</translation>
        </message>
    </context>
    <context>
        <name>OnlineSearchPage</name>
        <message>
            <source>请确保设备已加入局域网中，且与客户端所在PC在同一网段</source>
            <translation>장치가 클라이언트와 같은 네트워크 세그먼트에 있는지 확인하십시오</translation>
        </message>
    </context>
    <context>
        <name>PbClipDownload</name>
        <message>
            <source>不支持下载</source>
            <translation>다운로드를 지원하지 않음</translation>
        </message>
        <message>
            <source>剪辑录像失败</source>
            <translation>영상 편집 실패</translation>
        </message>
        <message>
            <source>提示</source>
            <translation>알림</translation>
        </message>
        <message>
            <source>下载中</source>
            <translation>다운로드 중</translation>
        </message>
    </context>
    <context>
        <name>PictureWidget</name>
        <message>
            <source>移动侦测</source>
            <translation>동작 감지</translation>
        </message>
        <message>
            <source>有客来访</source>
            <translation>방문자 도착</translation>
        </message>
        <message>
            <source>噪声检测</source>
            <translation>소음 감지</translation>
        </message>
        <message>
            <source>哭声检测</source>
            <translation>울음소리 감지</translation>
        </message>
        <message>
            <source>呼叫消息</source>
            <translation>호출 메시지</translation>
        </message>
        <message>
            <source>有人强拆</source>
            <translation>강제 분리</translation>
        </message>
        <message>
            <source>人形侦测</source>
            <translation>사람 감지</translation>
        </message>
        <message>
            <source>犬吠检测</source>
            <translation>개 짖는 소리 감지</translation>
        </message>
        <message>
            <source>智能车辆侦测</source>
            <translation>스마트 차량 감지</translation>
        </message>
        <message>
            <source>智能宠物侦测</source>
            <translation>스마트 반려동물</translation>
        </message>
        <message>
            <source>智能包裹侦测</source>
            <translation>스마트 택배 감지</translation>
        </message>
        <message>
            <source>智能人形侦测</source>
            <translation>스마트 사람 감지</translation>
        </message>
        <message>
            <source>高温报警</source>
            <translation>고온 경보</translation>
        </message>
        <message>
            <source>低温报警</source>
            <translation>저온 경보</translation>
        </message>
        <message>
            <source>干燥报警</source>
            <translation>건조 경보</translation>
        </message>
        <message>
            <source>潮湿报警</source>
            <translation>습도 경보</translation>
        </message>
        <message>
            <source>遮脸侦测</source>
            <translation>얼굴 가림 감지</translation>
        </message>
        <message>
            <source>趴睡侦测</source>
            <translation>엎드려 자기 감지</translation>
        </message>
        <message>
            <source>未检测到脸部</source>
            <translation>얼굴 미감지</translation>
        </message>
        <message>
            <source>未知事件</source>
            <translation>알 수 없는 이벤트</translation>
        </message>
    </context>
    <context>
        <name>PlayBackLabel</name>
        <message>
            <source>录像已结束!</source>
            <translation>녹화가 종료되었습니다!</translation>
        </message>
        <message>
            <source>加载中</source>
            <translation>로딩 중</translation>
        </message>
        <message>
            <source>视频已加密</source>
            <translation>암호화된 영상</translation>
        </message>
        <message>
            <source>播放结束</source>
            <translation>재생 종료</translation>
        </message>
        <message>
            <source>暂无事件录像</source>
            <translation>이벤트 녹화 없음</translation>
        </message>
        <message>
            <source>暂无录像</source>
            <translation>녹화 없음</translation>
        </message>
        <message>
            <source>加载失败</source>
            <translation>로딩 실패</translation>
        </message>
        <message>
            <source>设备断开</source>
            <translation>기기 연결 끊김</translation>
        </message>
        <message>
            <source>无SD卡</source>
            <translation>SD 카드 없음</translation>
        </message>
        <message>
            <source>请稍后重试</source>
            <translation>잠시 후 다시 시도하세요.</translation>
        </message>
        <message>
            <source>不支持的SD卡</source>
            <translation>지원되지 않는 SD 카드</translation>
        </message>
        <message>
            <source>为节省设备电量，即将进入休眠模式
点击视频窗口可以继续播放</source>
            <translation>기기 전력을 절약하기 위해 곧 절전 모드로 전환됩니다
영상 창을 클릭하면 계속 재생됩니다</translation>
        </message>
        <message>
            <source>不支持下载</source>
            <translation>다운로드 미지원</translation>
        </message>
        <message>
            <source>下载成功</source>
            <translation>다운로드 성공</translation>
        </message>
        <message>
            <source>下载失败</source>
            <translation>다운로드 실패</translation>
        </message>
        <message>
            <source>图片已保存在%1</source>
            <translation>사진 저장 위치: %1</translation>
        </message>
        <message>
            <source>视频已保存在%1</source>
            <translation>영상 저장 위치: %1</translation>
        </message>
        <message>
            <source>窗口:%1</source>
            <translation>창:%1</translation>
        </message>
    </context>
    <context>
        <name>PlayBackSetting</name>
        <message>
            <source>事件</source>
            <translation>이벤트</translation>
        </message>
        <message>
            <source>剪辑视频</source>
            <translation>영상 자르기</translation>
        </message>
        <message>
            <source>任务列表</source>
            <translation>작업 목록</translation>
        </message>
        <message>
            <source>日历</source>
            <translation>달력</translation>
        </message>
        <message>
            <source>播放</source>
            <translation>재생</translation>
        </message>
        <message>
            <source>暂停</source>
            <translation>일시 정지</translation>
        </message>
        <message>
            <source>下一帧</source>
            <translation>다음 프레임</translation>
        </message>
        <message>
            <source>停止</source>
            <translation>정지</translation>
        </message>
        <message>
            <source>减速</source>
            <translation>감속</translation>
        </message>
        <message>
            <source>加速</source>
            <translation>가속</translation>
        </message>
        <message>
            <source>放大进度条</source>
            <translation>타임라인 확대</translation>
        </message>
        <message>
            <source>缩小进度条</source>
            <translation>타임라인 축소</translation>
        </message>
        <message>
            <source>分屏</source>
            <translation>화면 분할</translation>
        </message>
        <message>
            <source>扬声器</source>
            <translation>스피커</translation>
        </message>
        <message>
            <source>全屏</source>
            <translation>전체 화면</translation>
        </message>
        <message>
            <source>退出全屏</source>
            <translation>전체 화면 종료</translation>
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
            <translation>완료</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>취소</translation>
        </message>
    </context>
    <context>
        <name>PlaybackDownload</name>
        <message>
            <source>下载</source>
            <translation>다운로드</translation>
        </message>
        <message>
            <source>名称</source>
            <translation>이름</translation>
        </message>
        <message>
            <source>开始</source>
            <translation>시작</translation>
        </message>
        <message>
            <source>结束</source>
            <translation>종료</translation>
        </message>
        <message>
            <source>下载进度</source>
            <translation>다운로드 진행률</translation>
        </message>
        <message>
            <source>操作</source>
            <translation>작업</translation>
        </message>
        <message>
            <source>打开下载文件夹</source>
            <translation>다운로드 폴더 열기</translation>
        </message>
        <message>
            <source>下载失败</source>
            <translation>다운로드 실패</translation>
        </message>
    </context>
    <context>
        <name>QrScansPage</name>
        <message>
            <source>设备为WIFI相机，未加入到局域网中</source>
            <translation>장치는 LAN에 연결되지 않은 WIFI 카메라입니다</translation>
        </message>
        <message>
            <source>请将设备接通电源</source>
            <translation>장치의 전원을 켜십시오</translation>
        </message>
        <message>
            <source>路由器、手机和设备尽量靠近</source>
            <translation>신호가 잘 잡히도록 장치와 휴대폰을 공유기 가까이에 두십시오</translation>
        </message>
        <message>
            <source>请等待指示灯变成红灯闪烁</source>
            <translation>표시등이 빨간색으로 깜박일 때까지 기다리십시오</translation>
        </message>
        <message>
            <source>下一步</source>
            <translation>다음 단계</translation>
        </message>
        <message>
            <source>保持约15-25cm的距离，且保持手机屏幕不要移动,设备扫描二维码成功后会发出提示音</source>
            <translation>장치로 15-25cm 거리에서 아래 QR 코드를 스캔하십시오. 스캔에 성공하면 알림음이 울립니다</translation>
        </message>
        <message>
            <source>二维码对准设备距离约15-25cm，设备扫描二维码成功后会发出提示音</source>
            <translation>장치로 15-25cm 거리에서 아래 QR 코드를 스캔하십시오. 스캔에 성공하면 알림음이 울립니다</translation>
        </message>
        <message>
            <source>听到提示音</source>
            <translation>알림음을 들었습니다</translation>
        </message>
    </context>
    <context>
        <name>SecondStart</name>
        <message>
            <source>Velkor 已在运行</source>
            <translation>Velkor가 이미 실행 중입니다</translation>
        </message>
        <message>
            <source>同一文件夹只能运行一个客户端，请在任务栏或托盘中打开正在运行的窗口。</source>
            <translation>이 폴더로는 클라이언트를 하나만 실행할 수 있습니다. 작업 표시줄이나 트레이에서 실행 중인 창을 여세요.</translation>
        </message>
    </context>
    <context>
        <name>SetDeviceNamePage</name>
        <message>
            <source>设备名称</source>
            <translation>장치 이름</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>취소</translation>
        </message>
        <message>
            <source>确认</source>
            <translation>확인</translation>
        </message>
    </context>
    <context>
        <name>ShoppingWidget</name>
        <message>
            <source>主页</source>
            <translation>홈</translation>
        </message>
        <message>
            <source>刷新</source>
            <translation>새로고침</translation>
        </message>
        <message>
            <source>在外部浏览器打开</source>
            <translation>외부 브라우저에서 열기</translation>
        </message>
        <message>
            <source>抱歉，目前无法打开商城，请尝试刷新页面</source>
            <translation>죄송합니다. 지금은 쇼핑몰을 열 수 없습니다. 페이지를 새로고침해 보세요.</translation>
        </message>
    </context>
    <context>
        <name>StorageSetting</name>
        <message>
            <source>存储设置</source>
            <translation>저장 설정</translation>
        </message>
        <message>
            <source>循环写入</source>
            <translation>순환 기록</translation>
        </message>
        <message>
            <source>录像</source>
            <translation>녹화</translation>
        </message>
        <message>
            <source>录像过期时间(天)</source>
            <translation>녹화 만료 기간(일)</translation>
        </message>
        <message>
            <source>(有效范围为1~750)</source>
            <translation>(유효 범위 1~750)</translation>
        </message>
    </context>
    <context>
        <name>StoreNotice</name>
        <message>
            <source>设置文件已损坏，已恢复默认设置；损坏的文件已另存在原文件旁。</source>
            <translation>설정 파일이 손상되어 기본값이 적용되었습니다. 손상된 파일은 원래 파일 옆에 보관되었습니다.</translation>
        </message>
        <message>
            <source>设置无法保存，原有文件保持不变。详情见日志。</source>
            <translation>설정을 저장할 수 없습니다. 기존 파일은 그대로 유지됩니다. 자세한 내용은 로그를 확인하세요.</translation>
        </message>
        <message>
            <source>无法读取文件密钥：%1（%2）。设置无法读取或保存。</source>
            <translation>파일 키를 읽을 수 없습니다: %1 (%2). 설정을 읽거나 저장할 수 없습니다.</translation>
        </message>
        <message>
            <source>无法读取文件密钥：%1（%2）。设置无法读取或保存，云端设备也无法连接。</source>
            <translation>파일 키를 읽을 수 없습니다: %1 (%2). 설정을 읽거나 저장할 수 없고 클라우드 장치에도 연결할 수 없습니다.</translation>
        </message>
        <message>
            <source>文件不存在</source>
            <translation>파일이 없습니다</translation>
        </message>
        <message>
            <source>当前用户没有读取权限</source>
            <translation>현재 사용자에게 읽기 권한이 없습니다</translation>
        </message>
        <message>
            <source>文件无法读取</source>
            <translation>파일을 읽을 수 없습니다</translation>
        </message>
        <message>
            <source>其中没有有效的文件密钥</source>
            <translation>유효한 파일 키가 없습니다</translation>
        </message>
    </context>
    <context>
        <name>SystemInfo</name>
        <message>
            <source>系统信息</source>
            <translation>시스템 정보</translation>
        </message>
        <message>
            <source>产品序列号：</source>
            <translation>장치 일련번호:</translation>
        </message>
        <message>
            <source>系统版本：</source>
            <translation>시스템 버전:</translation>
        </message>
        <message>
            <source>设备型号：</source>
            <translation>장치 모델:</translation>
        </message>
        <message>
            <source>设备版本：</source>
            <translation>장치 버전:</translation>
        </message>
        <message>
            <source>系统更新</source>
            <translation>시스템 업그레이드</translation>
        </message>
        <message>
            <source>固件更新</source>
            <translation>펌웨어 업그레이드</translation>
        </message>
        <message>
            <source>重启和删除</source>
            <translation>재부팅 및 삭제</translation>
        </message>
        <message>
            <source>删除</source>
            <translation>삭제</translation>
        </message>
        <message>
            <source>重启</source>
            <translation>재시작</translation>
        </message>
        <message>
            <source>重启设备</source>
            <translation>재부팅</translation>
        </message>
        <message>
            <source>删除设备</source>
            <translation>삭제</translation>
        </message>
        <message>
            <source>消息提示</source>
            <translation>알림</translation>
        </message>
    </context>
    <context>
        <name>SystemUpdate</name>
        <message>
            <source>系统更新</source>
            <translation>시스템 업그레이드</translation>
        </message>
        <message>
            <source>请使用正确的更新包</source>
            <translation>올바른 업데이트 패키지를 사용하세요</translation>
        </message>
        <message>
            <source>系统更新中,请稍后查看更新结果</source>
            <translation>시스템 업데이트 중입니다. 나중에 결과를 확인하세요</translation>
        </message>
        <message>
            <source>请选择更新包</source>
            <translation>업데이트 패키지를 선택하세요</translation>
        </message>
    </context>
    <context>
        <name>TrayManager</name>
        <message>
            <source>显示主窗口</source>
            <translation>메인 창 표시</translation>
        </message>
        <message>
            <source>退出Velkor</source>
            <translation>Velkor 종료</translation>
        </message>
    </context>
    <context>
        <name>TrayMessageLeftWidget</name>
        <message>
            <source>取消闪烁</source>
            <translation>깜박임 중지</translation>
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
            <translation>Velkor 종료</translation>
        </message>
    </context>
    <context>
        <name>UserSet</name>
        <message>
            <source>用户名</source>
            <translation>사용자 이름</translation>
        </message>
        <message>
            <source>密码</source>
            <translation>비밀번호</translation>
        </message>
        <message>
            <source>确认</source>
            <translation>확인</translation>
        </message>
        <message>
            <source>用户权限</source>
            <translation>사용자 권한</translation>
        </message>
        <message>
            <source>功能权限</source>
            <translation>기능 권한</translation>
        </message>
        <message>
            <source>全选</source>
            <translation>전체 선택</translation>
        </message>
        <message>
            <source>预览</source>
            <translation>미리보기</translation>
        </message>
        <message>
            <source>回放</source>
            <translation>재생</translation>
        </message>
        <message>
            <source>添加删除设备</source>
            <translation>장치 추가/삭제</translation>
        </message>
        <message>
            <source>设备配置</source>
            <translation>장치 구성</translation>
        </message>
        <message>
            <source>客户端配置</source>
            <translation>클라이언트 구성</translation>
        </message>
        <message>
            <source>保存</source>
            <translation>저장</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>취소</translation>
        </message>
        <message>
            <source>恢复默认</source>
            <translation>기본값 복원</translation>
        </message>
        <message>
            <source>请输入用户名!</source>
            <translation>사용자 이름을 입력하세요!</translation>
        </message>
        <message>
            <source>用户名已存在!</source>
            <translation>사용자 이름이 이미 존재합니다!</translation>
        </message>
        <message>
            <source>请设置密码!</source>
            <translation>비밀번호를 설정하세요!</translation>
        </message>
        <message>
            <source>请确认密码!</source>
            <translation>비밀번호를 확인하세요!</translation>
        </message>
        <message>
            <source>两次输入密码不一致!</source>
            <translation>두 번 입력한 비밀번호가 일치하지 않습니다!</translation>
        </message>
        <message>
            <source>账号数量已达上限!</source>
            <translation>계정 수가 한도에 도달했습니다!</translation>
        </message>
        <message>
            <source>保存失败!</source>
            <translation>저장에 실패했습니다!</translation>
        </message>
        <message>
            <source>保存成功!</source>
            <translation>저장되었습니다!</translation>
        </message>
    </context>
    <context>
        <name>VideoContrlBox</name>
        <message>
            <source>相机翻转</source>
            <translation>화면 뒤집기</translation>
        </message>
        <message>
            <source>日夜模式</source>
            <translation>주간/야간</translation>
        </message>
        <message>
            <source>分辨率转换</source>
            <translation>해상도</translation>
        </message>
        <message>
            <source>省流</source>
            <translation>데이터 절약</translation>
        </message>
        <message>
            <source>电子放大</source>
            <translation>디지털 줌</translation>
        </message>
        <message>
            <source>宠物喂食</source>
            <translation>반려동물 급식</translation>
        </message>
        <message>
            <source>麦克风</source>
            <translation>마이크</translation>
        </message>
        <message>
            <source>云台</source>
            <translation>PTZ</translation>
        </message>
        <message>
            <source>双目交换</source>
            <translation>렌즈 전환</translation>
        </message>
        <message>
            <source>拍照</source>
            <translation>스냅샷</translation>
        </message>
        <message>
            <source>录像</source>
            <translation>녹화</translation>
        </message>
        <message>
            <source>对讲</source>
            <translation>대화</translation>
        </message>
        <message>
            <source>智能夜视</source>
            <translation>스마트 야간 모드</translation>
        </message>
        <message>
            <source>全彩夜视</source>
            <translation>컬러 야간 모드</translation>
        </message>
        <message>
            <source>黑白夜视</source>
            <translation>흑백 야간 모드</translation>
        </message>
        <message>
            <source>标清</source>
            <translation>SD</translation>
        </message>
        <message>
            <source>高清</source>
            <translation>HD</translation>
        </message>
        <message>
            <source>超清</source>
            <translation>Full HD</translation>
        </message>
        <message>
            <source>超高清</source>
            <translation>Ultra HD</translation>
        </message>
        <message>
            <source>自动</source>
            <translation>자동</translation>
        </message>
        <message>
            <source>实时</source>
            <translation>실시간</translation>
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
            <translation>확대</translation>
        </message>
        <message>
            <source>缩小</source>
            <translation>축소</translation>
        </message>
        <message>
            <source>退出</source>
            <translation>종료</translation>
        </message>
    </context>
    <context>
        <name>VideoLable</name>
        <message>
            <source>加载中</source>
            <translation>로딩 중</translation>
        </message>
        <message>
            <source>加载失败</source>
            <translation>로딩 실패</translation>
        </message>
        <message>
            <source>视频已加密</source>
            <translation>암호화된 영상</translation>
        </message>
        <message>
            <source>录制失败</source>
            <translation>녹화 실패</translation>
        </message>
        <message>
            <source>录制成功</source>
            <translation>녹화 성공</translation>
        </message>
        <message>
            <source>为节省设备电量，即将进入休眠模式
点击视频窗口可以继续播放</source>
            <translation>기기 전력을 절약하기 위해 곧 절전 모드로 전환됩니다
영상 창을 클릭하면 계속 재생됩니다</translation>
        </message>
        <message>
            <source>视频已保存在%1</source>
            <translation>영상 저장 위치: %1</translation>
        </message>
        <message>
            <source>窗口:%1</source>
            <translation>창:%1</translation>
        </message>
    </context>
    <context>
        <name>VideoZoomFocusWgt</name>
        <message>
            <source>添加预置点</source>
            <translation>프리셋 추가</translation>
        </message>
        <message>
            <source>展开/收起预置点列表</source>
            <translation>프리셋 목록 펼치기/접기</translation>
        </message>
        <message>
            <source>设置守望位</source>
            <translation>대기 위치 설정</translation>
        </message>
        <message>
            <source>放大</source>
            <translation>확대</translation>
        </message>
        <message>
            <source>缩小</source>
            <translation>축소</translation>
        </message>
        <message>
            <source>焦距变大</source>
            <translation>초점 거리 +</translation>
        </message>
        <message>
            <source>焦距变小</source>
            <translation>초점 거리 -</translation>
        </message>
        <message>
            <source>退出</source>
            <translation>종료</translation>
        </message>
    </context>
    <context>
        <name>VmsUpdateDialog</name>
        <message>
            <source>升级</source>
            <translation>업그레이드</translation>
        </message>
        <message>
            <source>以后再说</source>
            <translation>나중에</translation>
        </message>
        <message>
            <source>关闭</source>
            <translation>닫기</translation>
        </message>
        <message>
            <source>安装包校验失败，请重新下载</source>
            <translation>설치 패키지 검증에 실패했습니다. 다시 다운로드하세요</translation>
        </message>
        <message>
            <source>无法打开安装包所在的文件夹：%1</source>
            <translation>설치 패키지 폴더를 열 수 없습니다: %1</translation>
        </message>
        <message>
            <source>此版本未发布安装包校验值，无法安全安装</source>
            <translation>이 버전은 검증값이 없어 안전하게 설치할 수 없습니다</translation>
        </message>
    </context>
    <context>
        <name>VmsUpgradeDownloading</name>
        <message>
            <source>取消</source>
            <translation>취소</translation>
        </message>
        <message>
            <source>安装</source>
            <translation>설치</translation>
        </message>
        <message>
            <source>正在下载更新</source>
            <translation>업데이트 다운로드 중</translation>
        </message>
        <message>
            <source>可以开始安装了</source>
            <translation>설치할 준비가 되었습니다</translation>
        </message>
    </context>
    <context>
        <name>VoiceInfo</name>
        <message>
            <source>声音设置</source>
            <translation>소리 설정</translation>
        </message>
        <message>
            <source>重启才能生效</source>
            <translation>재시작 후 적용됩니다</translation>
        </message>
        <message>
            <source>麦克风输入</source>
            <translation>마이크 입력</translation>
        </message>
        <message>
            <source>扬声器输出</source>
            <translation>스피커 출력</translation>
        </message>
        <message>
            <source>默认输入设备</source>
            <translation>기본 입력 장치</translation>
        </message>
        <message>
            <source>默认输出设备</source>
            <translation>기본 출력 장치</translation>
        </message>
    </context>
    <context>
        <name>WatchTowerPosition</name>
        <message>
            <source>守望位</source>
            <translation>대기 위치</translation>
        </message>
        <message>
            <source>等待时间</source>
            <translation>대기 시간</translation>
        </message>
        <message>
            <source>预置点编号</source>
            <translation>프리셋 번호</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>취소</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>확인</translation>
        </message>
    </context>
    <context>
        <name>YunBind</name>
        <message>
            <source>请前往APP添加设备</source>
            <translation>앱에서 장치를 추가하세요</translation>
        </message>
    </context>
    <context>
        <name>authLogin</name>
        <message>
            <source>提示</source>
            <translation>알림</translation>
        </message>
        <message>
            <source>请输入您设置的设备访问密码</source>
            <translation>장치에 설정한 접근 비밀번호를 입력하십시오</translation>
        </message>
        <message>
            <source>密码</source>
            <translation>비밀번호</translation>
        </message>
        <message>
            <source>请输入密码</source>
            <translation>비밀번호를 입력하십시오</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>취소</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>확인</translation>
        </message>
    </context>
    <context>
        <name>cloudSetting</name>
        <message>
            <source>下载</source>
            <translation>다운로드</translation>
        </message>
        <message>
            <source>全屏</source>
            <translation>전체 화면</translation>
        </message>
        <message>
            <source>退出全屏</source>
            <translation>전체 화면 종료</translation>
        </message>
    </context>
    <context>
        <name>localCloudStatusWidget</name>
        <message>
            <source>本地回放</source>
            <translation>로컬 재생</translation>
        </message>
        <message>
            <source>云回放</source>
            <translation>클라우드 재생</translation>
        </message>
    </context>
    <context>
        <name>onvifDeviceLogin</name>
        <message>
            <source>请输入onvif账户密码</source>
            <translation>Onvif 계정과 비밀번호를 입력하십시오</translation>
        </message>
        <message>
            <source>账号</source>
            <translation>계정</translation>
        </message>
        <message>
            <source>密码</source>
            <translation>비밀번호</translation>
        </message>
        <message>
            <source>请输入账号</source>
            <translation>계정을 입력하십시오</translation>
        </message>
        <message>
            <source>请输入密码</source>
            <translation>비밀번호를 입력하십시오</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>확인</translation>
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
            <translation>장치</translation>
        </message>
        <message>
            <source>搜索</source>
            <translation>검색</translation>
        </message>
    </context>
    <context>
        <name>pbDetectPage</name>
        <message>
            <source>报警消息</source>
            <translation>알람 메시지</translation>
        </message>
        <message>
            <source>查看更多</source>
            <translation>더 보기</translation>
        </message>
        <message>
            <source>加载中</source>
            <translation>로딩 중</translation>
        </message>
        <message>
            <source>暂无报警消息</source>
            <translation>알람 메시지 없음</translation>
        </message>
    </context>
    <context>
        <name>videowindows</name>
        <message>
            <source>抓拍成功</source>
            <translation>캡처 성공</translation>
        </message>
        <message>
            <source>抓拍失败</source>
            <translation>캡처 실패</translation>
        </message>
        <message>
            <source>录制成功</source>
            <translation>녹화 성공</translation>
        </message>
        <message>
            <source>录制失败</source>
            <translation>녹화 실패</translation>
        </message>
        <message>
            <source>扬声器</source>
            <translation>스피커</translation>
        </message>
        <message>
            <source>上一页</source>
            <translation>이전 페이지</translation>
        </message>
        <message>
            <source>下一页</source>
            <translation>다음 페이지</translation>
        </message>
        <message>
            <source>分屏</source>
            <translation>화면 분할</translation>
        </message>
        <message>
            <source>全屏</source>
            <translation>전체 화면</translation>
        </message>
        <message>
            <source>退出全屏</source>
            <translation>전체 화면 종료</translation>
        </message>
        <message>
            <source>当前窗口过多,自动为您切换为标清</source>
            <translation>창이 너무 많아 표준 화질로 전환했습니다</translation>
        </message>
        <message>
            <source>图片已保存在%1</source>
            <translation>사진 저장 위치: %1</translation>
        </message>
        <message>
            <source>视频已保存在%1</source>
            <translation>영상 저장 위치: %1</translation>
        </message>
    </context>
</TS>
