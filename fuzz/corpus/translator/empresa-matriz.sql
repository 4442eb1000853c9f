 select codigo_empresa from ( 
                   select codigo_empresa 
                     from talvo_fis.filial 
                    where codigo_empresa_filial = :codigo_empresa 
      union all 
                   select codigo_empresa 
                     from talvo_fis.empresa 
                    where codigo_empresa = :codigo_empresa 
 ) where rownum = 1 